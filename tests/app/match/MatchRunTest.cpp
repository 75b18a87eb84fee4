// Whole matches in an arena, played headless by the real program from a development start:
// the characters, the countdown, the first drop wave, a pickup and the wave it brings, the
// bots fetching items and killing with the weapons among them, and the end, by the head count
// once all but one have gone; and the same seed plays the same match.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/LevelData.h"
#include "support/Program.h"
#include "support/Scratch.h"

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
    // A match on `scene`, the player steered along SWEEP or, without it, standing still.
    std::vector<Json> Play(const std::string& name, const std::string& scene = "3",
                           const std::string& seed = "7", bool sweep = true) {
        const fs::path dir = scratch.Path() / name;
        fs::create_directories(dir);
        std::vector<std::string> arguments = {"--headless",
                                              "--scene",
                                              scene,
                                              "--seed",
                                              seed,
                                              "--max-seconds",
                                              "200",
                                              "--trace",
                                              (dir / "t.jsonl").string(),
                                              "--data-dir",
                                              (dir / "data").string()};
        if (sweep) {
            std::ofstream(dir / "sweep.json") << SWEEP;
            arguments.insert(arguments.end(), {"--script", (dir / "sweep.json").string()});
        }
        EXPECT_EQ(testing_support::RunProgram(SA_PROGRAM, arguments, dir / "stderr"), 0);
        return testing_support::ReadTrace(dir / "t.jsonl");
    }

    static void DropRealTime(std::vector<Json>& trace) {
        for (Json& line : trace) {
            line.erase("rt");
        }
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
    ASSERT_FALSE(pickups.empty()) << "the route and the bots go for the first wave";
    ASSERT_GE(landings.size(), 6u);
    EXPECT_NEAR(T(landings[5]) - T(pickups[0]), 10.0 + 4.0, 0.3);

    // A new player's match is the level table's first row. Its bots fight: this seed's match
    // is over before the clock, at the kill that leaves one character standing.
    const std::string text = testing_support::ReadAll(fs::path(SA_ASSETS_DIR) / "level_data.json");
    const LevelData row = LevelDataWrapper::FromJson(text, "level_data.json").levelDatas.at(0);
    const auto kills = Bus(trace, "OnCharacterKilled");
    ASSERT_EQ(kills.size(), static_cast<size_t>(row.maxPlayer - 1));
    const auto end = Bus(trace, "OnGameEnd");
    ASSERT_EQ(end.size(), 1u);
    EXPECT_LT(T(end[0]) - started, row.time);
    // The head count's step, then the ranking's frame and the end's.
    EXPECT_NEAR(T(end[0]) - T(kills.back()), 2 * FRAME, 2 * FRAME);

    std::vector<Json> again = Play("second");
    std::vector<Json> first = trace;
    DropRealTime(first);
    DropRealTime(again);
    EXPECT_EQ(first, again);
}

TEST_F(MatchRunTest, BotsFetchItemsAndKillWithTheWeaponsAmongThemWhileThePlayerStandsStill) {
    std::vector<Json> trace = Play("still", "8", "1", false);
    ASSERT_FALSE(trace.empty());
    const double started = T(Bus(trace, "OnGameStart").at(0));
    // The player stays on its spawn point, away from where the boxes fall: the pickups are
    // the bots'.
    const auto pickups = Bus(trace, "OnTakeItem");
    ASSERT_GE(pickups.size(), 4u);
    const auto weapons = std::count_if(pickups.begin(), pickups.end(), [](const Json& line) {
        const std::string type = line["data"][0];
        return type == "Chainsaw" || type == "FlameThrower" || type == "Knife" || type == "Shotgun";
    });
    EXPECT_GE(weapons, 1);
    // Only weapons kill, and only after one was taken.
    const auto kills = Bus(trace, "OnCharacterKilled");
    ASSERT_GE(kills.size(), 1u);
    EXPECT_GT(T(kills[0]), T(pickups[0]));
    EXPECT_GT(T(kills[0]), started);
    ASSERT_EQ(Bus(trace, "OnGameEnd").size(), 1u);
    EXPECT_GE(T(Bus(trace, "OnGameEnd")[0]), T(kills.back()));

    std::vector<Json> again = Play("still-again", "8", "1", false);
    DropRealTime(trace);
    DropRealTime(again);
    EXPECT_EQ(trace, again);
}

}  // namespace
