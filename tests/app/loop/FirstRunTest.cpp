// A new player's first run, played headless by the real program from an empty data directory:
// the splash, the tutorial scripted through every card, the finish button, the main menu (a
// name typed in), Play without the start weapon, a whole match of level 1 in which the player
// only stands, the result screen, Continue, and the main menu with the coins of the match; then
// a second launch on the same directory that goes straight to the main menu.
//
// The same first run by hand, from the repository's root:
//   slidearena --headless --data-dir EMPTY_DIR --script tests/app/loop/first_run.json --seed 7
// (the script ends with a quit; add --trace FILE to see what happened).
//
// The script steers by the clock: the tutorial's targets stand still at fixed places with seed
// 7, so the joystick strokes that reach them are fixed too. The lesson's knife runs out after
// two targets; the third falls to the match's own first weapon, which with seed 7 is a knife
// too, lying on the far drop zone. The match after the menu may end either way; the taps on
// its result screen come after its longest possible end.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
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

const char* const SEED = "7";
const char* const PLAYER = "Rookie";  // typed into the menu's name field by the script
constexpr int TARGETS = 3;
// What a match pays a player who made no kill: a base, and a share for everyone gone.
constexpr int BASE_COINS = 50;
constexpr int COINS_PER_GONE = 10;

class FirstRunTest : public ::testing::Test {
  protected:
    std::vector<Json> Launch(const std::string& name, std::vector<std::string> arguments) {
        const fs::path trace = scratch.Path() / (name + ".jsonl");
        arguments.insert(arguments.end(), {"--headless", "--seed", SEED, "--data-dir",
                                           Data().string(), "--trace", trace.string()});
        EXPECT_EQ(
            testing_support::RunProgram(SA_PROGRAM, arguments, scratch.Path() / (name + ".stderr")),
            0)
            << name << ": " << testing_support::ReadAll(scratch.Path() / (name + ".stderr"));
        return testing_support::ReadTrace(trace);
    }

    GameData Saved() const {
        const std::string bytes = engine::AtomicFile::ReadAll(Data() / "data.dat").value_or("");
        return DataManager::DecodeRecord(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }

    Json Prefs() const { return Json::parse(testing_support::ReadAll(Data() / "prefs.json")); }

    fs::path Data() const { return scratch.Path() / "data"; }

    testing_support::ScratchHome scratch;
};

bool Is(const Json& line, const char* kind, const char* field, const std::string& value) {
    return line["kind"] == kind && line.contains(field) && line[field] == value;
}

// The scenes made active, in order, without the loading screen between them.
std::vector<std::string> ActiveScenes(const std::vector<Json>& trace) {
    std::vector<std::string> scenes;
    for (const Json& line : trace) {
        if (Is(line, "scene", "op", "active") && line["name"] != "Loading") {
            scenes.push_back(line["name"]);
        }
    }
    return scenes;
}

// The lines from the activation of `scene` (its `nth`, from 0) to the next scene's.
std::vector<Json> While(const std::vector<Json>& trace, const std::string& scene, int nth = 0) {
    std::vector<Json> out;
    bool inside = false;
    for (const Json& line : trace) {
        if (Is(line, "scene", "op", "active")) {
            if (inside) {
                break;
            }
            inside = line["name"] == scene && nth-- == 0;
        } else if (inside) {
            out.push_back(line);
        }
    }
    return out;
}

long Count(const std::vector<Json>& lines, const char* kind, const char* field,
           const std::string& value) {
    return std::count_if(lines.begin(), lines.end(),
                         [&](const Json& line) { return Is(line, kind, field, value); });
}

std::vector<Json> Saves(const std::vector<Json>& lines) {
    std::vector<Json> saves;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(saves),
                 [](const Json& line) { return line["kind"] == "save"; });
    return saves;
}

TEST_F(FirstRunTest, TutorialMatchAndMenuFromAnEmptyDirectoryThenStraightToTheMenu) {
    fs::create_directories(Data());
    const std::vector<Json> first = Launch("first", {"--script", SA_FIRST_RUN_SCRIPT});
    ASSERT_EQ(ActiveScenes(first), (std::vector<std::string>{"Boot", "Splash", "Tutorial",
                                                             "MainMenu", "1", "MainMenu"}));
    for (const Json& line : first) {
        if (Is(line, "log", "level", "error")) {
            EXPECT_EQ(line["message"].get<std::string>().find("Script step"), std::string::npos)
                << "every tap found its target: " << line.dump();
        }
    }

    // The lesson: the match starts, the knife is taken and every target falls, and only then
    // does the finish button write the finished tutorial with nothing earned.
    const std::vector<Json> tutorial = While(first, "Tutorial");
    EXPECT_EQ(Count(tutorial, "bus", "type", "OnGameStart"), 1);
    EXPECT_GE(Count(tutorial, "bus", "type", "OnTakeItem"), 1);
    EXPECT_EQ(Count(tutorial, "bus", "type", "OnCharacterKilled"), TARGETS);
    const std::vector<Json> tutorialSaves = Saves(tutorial);
    ASSERT_FALSE(tutorialSaves.empty()) << "the finish button saves";
    const Json& finished = tutorialSaves.back();
    EXPECT_EQ(finished["tutorials"], Json::array({0}));
    EXPECT_EQ(finished["coin"], 0);
    EXPECT_EQ(finished["exp"], 0);
    for (const Json& line : first) {
        if (line["kind"] == "save" && line["rt"] < finished["rt"]) {
            EXPECT_EQ(line["tutorials"], Json::array()) << "finished early: " << line.dump();
        }
    }
    for (const Json& line : While(first, "MainMenu")) {
        EXPECT_FALSE(Is(line, "ad", "sdk", "app_open") &&
                     line["event"] == "presented_full_screen_content")
            << "no app-open ad right after the tutorial: " << line.dump();
    }

    // The match: one result, and what the result screen said is the base and ten coins for
    // each character gone by then (the player only stands, so it has no kills to add).
    const std::vector<Json> match = While(first, "1");
    EXPECT_EQ(Count(match, "bus", "type", "OnGameStart"), 1);
    int gone = 0;
    int results = 0;
    for (const Json& line : match) {
        if (Is(line, "bus", "type", "OnCharacterKilled") && results == 0) {
            ++gone;
        }
        if (Is(line, "analytics", "event", "Victory") ||
            Is(line, "analytics", "event", "Defeated")) {
            ++results;
        }
    }
    ASSERT_EQ(results, 1) << "the match ended before Continue";
    const int earned = BASE_COINS + COINS_PER_GONE * gone;

    // Back in the menu the coins are credited, and the save on the way out holds them.
    const std::vector<Json> firstSaves = Saves(first);
    ASSERT_FALSE(firstSaves.empty());
    EXPECT_EQ(firstSaves.back()["coin"], earned);
    EXPECT_EQ(firstSaves.back()["tutorials"], Json::array({0}));
    const GameData afterFirst = Saved();
    EXPECT_EQ(afterFirst.coin, earned);
    EXPECT_EQ(afterFirst.tutorials, std::vector<int>{0});
    const Json prefsAfterFirst = Prefs();
    EXPECT_EQ(prefsAfterFirst["player_name"], PLAYER);

    // The second launch: no tutorial, the same coins, skin and name.
    const std::vector<Json> second = Launch("second", {"--max-seconds", "8"});
    EXPECT_EQ(ActiveScenes(second), (std::vector<std::string>{"Boot", "Splash", "MainMenu"}));
    for (const Json& save : Saves(second)) {
        EXPECT_EQ(save["coin"], earned) << save.dump();
    }
    const GameData afterSecond = Saved();
    EXPECT_EQ(afterSecond, afterFirst);
    EXPECT_EQ(Prefs(), prefsAfterFirst) << "the name and the chosen skin and hat are kept";
}

}  // namespace
