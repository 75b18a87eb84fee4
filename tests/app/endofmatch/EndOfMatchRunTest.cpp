// The end of a match, played headless by the real program with scripted taps and test ads
// answered by the script: the player falls, comes back by a watched video, falls again, the
// result screen comes, a video doubles the coins and the main menu loads; the save the run
// leaves holds the experience of the result and the doubled coins.
//
// When the player falls depends on the bots, so the run is found step by step: a run without
// input shows the first fall, a run that revives then shows the second (a seed whose revived
// player outlives the match is passed over for the next), and the last runs leave from the
// result screen a moment after it (and after the network has a new video ready), once with
// double coins and once without.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/DataManager.h"
#include "engine/io/AtomicFile.h"
#include "support/Program.h"
#include "support/Scratch.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// The arena and the seeds tried in turn; the player has a name of its own so its falls can be
// told from the bots' in the trace.
const char* const SCENE = "3";
const char* const SEEDS[] = {"1", "4", "8", "3", "5", "6"};
const char* const PLAYER = "Tester";
// How long after the result screen comes the player taps: it is opaque within 0.4 s.
constexpr double TAP_AFTER_END = 1.0;
constexpr double VIDEO_SECONDS = 1.0;

class EndOfMatchRunTest : public ::testing::Test {
  protected:
    // A run of `seconds` with `steps` as its script; its trace.
    std::vector<Json> Play(const std::string& name, const std::string& seed, const Json& steps,
                           double seconds) {
        const fs::path dir = Dir(name);
        fs::create_directories(dir / "data");
        std::ofstream(dir / "data" / "prefs.json") << Json{{"player_name", PLAYER}}.dump();
        std::ofstream(dir / "script.json") << steps.dump();
        const std::vector<std::string> arguments = {"--headless",
                                                    "--scene",
                                                    SCENE,
                                                    "--seed",
                                                    seed,
                                                    "--max-seconds",
                                                    std::to_string(seconds),
                                                    "--trace",
                                                    (dir / "t.jsonl").string(),
                                                    "--data-dir",
                                                    (dir / "data").string(),
                                                    "--script",
                                                    (dir / "script.json").string()};
        EXPECT_EQ(testing_support::RunProgram(SA_PROGRAM, arguments, dir / "stderr"), 0) << name;
        return testing_support::ReadTrace(dir / "t.jsonl");
    }

    GameData Saved(const std::string& name) const {
        const std::string bytes =
            engine::AtomicFile::ReadAll(Dir(name) / "data" / "data.dat").value_or("");
        return DataManager::DecodeRecord(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }

    fs::path Dir(const std::string& name) const { return scratch.Path() / name; }

    testing_support::ScratchHome scratch;
};

bool Is(const Json& line, const char* kind, const char* field, const std::string& value) {
    return line["kind"] == kind && line.contains(field) && line[field] == value;
}

// Real time of the first rewarded video the mediation network has ready after `after`, if any.
std::optional<double> VideoReadyAfter(const std::vector<Json>& trace, double after) {
    for (const Json& line : trace) {
        if (line["rt"].get<double>() > after && line["kind"] == "ad" &&
            line.value("event", "") == "rewarded_video_availability_changed" &&
            line.value("available", false)) {
            return line["rt"].get<double>();
        }
    }
    return std::nullopt;
}

// Real times of the player's falls, in order.
std::vector<double> Falls(const std::vector<Json>& trace) {
    std::vector<double> falls;
    for (const Json& line : trace) {
        if (Is(line, "bus", "type", "OnCharacterKilled") &&
            line["data"][0] == Json{{"object", PLAYER}}) {
            falls.push_back(line["rt"].get<double>());
        }
    }
    return falls;
}

std::vector<Json> Lines(const std::vector<Json>& trace, const char* kind, const char* field,
                        const std::string& value) {
    std::vector<Json> out;
    for (const Json& line : trace) {
        if (Is(line, kind, field, value)) {
            out.push_back(line);
        }
    }
    return out;
}

// The trace up to real time `until`, without the real times themselves.
std::vector<Json> Before(const std::vector<Json>& trace, double until) {
    std::vector<Json> out;
    for (Json line : trace) {
        if (line["rt"].get<double>() >= until) {
            break;
        }
        line.erase("rt");
        out.push_back(line);
    }
    return out;
}

Json Step(double at, const char* kind, const char* field = nullptr, const char* value = nullptr) {
    Json step = {{"at", at}, {"do", kind}};
    if (field != nullptr) {
        step[field] = value;
    }
    return step;
}

TEST_F(EndOfMatchRunTest, ReviveByVideoFallAgainAndLeaveWithDoubleCoins) {
    std::string seed;
    Json steps;
    double secondFall = 0.0;
    // The network loads a new video after the revive's: the double-coins tap waits for it.
    double videoReady = 0.0;
    for (const char* candidate : SEEDS) {
        const std::string run = std::string("seed") + candidate;
        const std::vector<double> unaided =
            Falls(Play(run + "-unaided", candidate, Json::array(), 60.0));
        if (unaided.empty()) {
            continue;
        }
        const double firstFall = unaided[0];
        steps = Json::array({Step(firstFall + 1.0, "click", "target", "Revive"),
                             Step(firstFall + 1.0 + VIDEO_SECONDS, "ad", "answer", "complete")});
        const std::vector<Json> revived = Play(run + "-revived", candidate, steps, 120.0);
        ASSERT_EQ(Lines(revived, "bus", "type", "OnPlayerRevive").size(), 1u) << run;
        const std::vector<double> falls = Falls(revived);
        const std::optional<double> ready = VideoReadyAfter(revived, firstFall + 1.0);
        if (falls.size() == 2 && ready.has_value()) {
            seed = candidate;
            secondFall = falls[1];
            videoReady = *ready;
            break;
        }
    }
    ASSERT_FALSE(seed.empty()) << "in none of the matches did the bots knock the player out twice";

    const double tap = std::max(secondFall + TAP_AFTER_END, videoReady + 0.1);
    Json doubled = steps;
    doubled.push_back(Step(tap, "click", "target", "DoubleCoins"));
    doubled.push_back(Step(tap + VIDEO_SECONDS, "ad", "answer", "complete"));
    Json plain = steps;
    plain.push_back(Step(tap, "click", "target", "Continue"));
    const std::vector<Json> trace = Play("doubled", seed, doubled, tap + 6.0);
    const std::vector<Json> continued = Play("continued", seed, plain, tap + 6.0);
    ASSERT_EQ(Before(trace, tap), Before(continued, tap)) << "the same match up to the tap";

    // Two videos served and rewarded: the revive's and the double coins'.
    const auto videos = Lines(trace, "ad", "op", "ShowVideoReward");
    ASSERT_EQ(videos.size(), 2u);
    for (const Json& video : videos) {
        EXPECT_FALSE(video["network"].is_null()) << video.dump();
    }
    const auto rewards = Lines(trace, "analytics", "event", "Ad_reward");
    ASSERT_EQ(rewards.size(), 2u);
    EXPECT_EQ(rewards[0]["params"][0], Json::array({"source", "Revive"}));
    EXPECT_EQ(rewards[1]["params"][0], Json::array({"source", "X2"}));

    // One result, when the player fell the second time.
    const auto victories = Lines(trace, "analytics", "event", "Victory");
    const auto defeats = Lines(trace, "analytics", "event", "Defeated");
    ASSERT_EQ(victories.size() + defeats.size(), 1u);
    const Json& result = victories.empty() ? defeats[0] : victories[0];
    EXPECT_DOUBLE_EQ(result["rt"].get<double>(), secondFall);
    ASSERT_EQ(Lines(trace, "bus", "type", "OnGameEnd").size(), 1u);

    // Then the main menu, after the reward, in both runs.
    std::optional<double> menu;
    for (const Json& line : Lines(trace, "scene", "op", "load")) {
        if (line["name"] == "MainMenu") {
            menu = line["rt"].get<double>();
        }
    }
    ASSERT_TRUE(menu.has_value()) << "double coins lead to the main menu";
    EXPECT_GT(*menu, rewards[1]["rt"].get<double>());
    EXPECT_FALSE(Lines(continued, "scene", "name", "MainMenu").empty());
    for (const auto* run : {&trace, &continued}) {
        for (const Json& line : Lines(*run, "log", "level", "error")) {
            EXPECT_EQ(line["message"].get<std::string>().find("Script step"), std::string::npos)
                << "every tap and video answer found its target: " << line.dump();
        }
    }

    // The saves: the experience of the result, and the coins of the match twice over.
    const GameData saved = Saved("doubled");
    const GameData plainSave = Saved("continued");
    const bool won = !victories.empty();
    EXPECT_EQ(saved.level, 1);
    EXPECT_EQ(saved.exp, won ? 1 : 0);
    EXPECT_EQ(plainSave.exp, saved.exp);
    EXPECT_GT(plainSave.coin, 0) << "the menu adds what the match paid";
    EXPECT_EQ(saved.coin, 2 * plainSave.coin);
}

}  // namespace
