// A whole match in an arena, played headless by the real program from a development start:
// the characters, the countdown, the first drop wave, a pickup and the wave it brings, and the
// end at the level's time; and the same seed plays the same match.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/LevelData.h"
#include "support/Scratch.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

constexpr double FRAME = 1.0 / 60.0;

// The player's route on map "3" once the boxes are down: right past the end of the wall in
// front of its start, up into the middle of the arena, then rows across the middle zone,
// where the first wave drops some of its boxes.
const char* const SWEEP = R"([
  {"at": 8.0, "do": "joystick", "x": 1, "y": 0, "for": 2.8},
  {"at": 10.75, "do": "joystick", "x": 0, "y": 1, "for": 1.6},
  {"at": 12.3, "do": "joystick", "x": -1, "y": 0, "for": 3.4},
  {"at": 15.65, "do": "joystick", "x": 0, "y": 1, "for": 0.3},
  {"at": 15.9, "do": "joystick", "x": 1, "y": 0, "for": 2.2},
  {"at": 18.05, "do": "joystick", "x": 0, "y": 1, "for": 0.3},
  {"at": 18.3, "do": "joystick", "x": -1, "y": 0, "for": 2.2},
  {"at": 20.45, "do": "joystick", "x": 0, "y": 1, "for": 0.3},
  {"at": 20.7, "do": "joystick", "x": 1, "y": 0, "for": 2.2}
])";

// Runs the program to its end; its exit code.
int RunProgram(const std::vector<std::string>& arguments, const fs::path& stderrFile) {
    std::vector<std::string> all = {SA_PROGRAM};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const bool spawned =
        posix_spawn(&pid, SA_PROGRAM, &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!spawned) {
        return -1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<Json> ReadTrace(const fs::path& file) {
    std::vector<Json> lines;
    std::ifstream in(file);
    for (std::string text; std::getline(in, text);) {
        lines.push_back(Json::parse(text));
    }
    return lines;
}

std::vector<Json> Bus(const std::vector<Json>& trace, const std::string& type) {
    std::vector<Json> out;
    for (const Json& line : trace) {
        if (line["kind"] == "bus" && line["type"] == type) {
            out.push_back(line);
        }
    }
    return out;
}

double T(const Json& line) {
    return line["t"].get<double>();
}

class MatchRunTest : public ::testing::Test {
  protected:
    std::vector<Json> Play(const std::string& name) {
        const fs::path dir = scratch.Path() / name;
        fs::create_directories(dir);
        std::ofstream(dir / "sweep.json") << SWEEP;
        const int code =
            RunProgram({"--headless", "--scene", "3", "--seed", "7", "--max-seconds", "200",
                        "--trace", (dir / "t.jsonl").string(), "--data-dir",
                        (dir / "data").string(), "--script", (dir / "sweep.json").string()},
                       dir / "stderr");
        EXPECT_EQ(code, 0);
        return ReadTrace(dir / "t.jsonl");
    }

    testing_support::ScratchHome scratch;
};

TEST_F(MatchRunTest, AnArenaPlaysAWholeMatchAndTheSameSeedPlaysItAgain) {
    const std::vector<Json> trace = Play("first");
    ASSERT_FALSE(trace.empty());

    ASSERT_EQ(Bus(trace, "OnCompleteSpawnCharacter").size(), 1u);
    const auto counts = Bus(trace, "OnCountDown");
    ASSERT_EQ(counts.size(), 4u);
    EXPECT_EQ(T(counts[0]), T(Bus(trace, "OnCompleteSpawnCharacter")[0]));
    for (size_t i = 0; i < counts.size(); ++i) {
        EXPECT_EQ(counts[i]["data"][0], 3 - static_cast<int>(i));
        if (i > 0) {
            EXPECT_NEAR(T(counts[i]) - T(counts[i - 1]), 1.0, FRAME + 1e-6);
        }
    }
    const auto start = Bus(trace, "OnGameStart");
    ASSERT_EQ(start.size(), 1u);
    const double started = T(start[0]);
    EXPECT_NEAR(started - T(counts[3]), 1.0, FRAME + 1e-6);

    // The first wave: five boxes dropped half a second apart from high up, about four seconds
    // of fall each.
    const auto landings = Bus(trace, "OnSpawnItemOnGround");
    ASSERT_GE(landings.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(T(landings[i]) - started, 4.0 + 0.5 * static_cast<double>(i), 0.3);
    }
    // A pickup brings the next wave ten seconds later.
    const auto pickups = Bus(trace, "OnTakeItem");
    ASSERT_FALSE(pickups.empty()) << "the route passes over an item of the first wave";
    ASSERT_GE(landings.size(), 6u);
    EXPECT_NEAR(T(landings[5]) - T(pickups[0]), 10.0 + 4.0, 0.3);

    // A new player's match is the level table's first row.
    std::ifstream table(fs::path(SA_ASSETS_DIR) / "level_data.json");
    const std::string text((std::istreambuf_iterator<char>(table)),
                           std::istreambuf_iterator<char>());
    const int time = LevelDataWrapper::FromJson(text, "level_data.json").levelDatas.at(0).time;
    const auto end = Bus(trace, "OnGameEnd");
    ASSERT_EQ(end.size(), 1u);
    // The clock's last step, then the ranking's frame and the end's.
    EXPECT_NEAR(T(end[0]) - started, time, 4 * FRAME);

    std::vector<Json> again = Play("second");
    std::vector<Json> first = trace;
    for (std::vector<Json>* run : {&first, &again}) {
        for (Json& line : *run) {
            line.erase("rt");
        }
    }
    EXPECT_EQ(first, again);
}

}  // namespace
