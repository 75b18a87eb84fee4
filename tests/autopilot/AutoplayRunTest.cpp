// The autopilot on its own with a new player: the real program from an empty data directory
// plays the tutorial, goes through the main menu to a match and comes back to the menu, and
// goes on from there, with nobody at the controls and no script.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/Program.h"
#include "support/Scratch.h"

namespace {

using Json = nlohmann::ordered_json;

std::vector<std::string> ActiveScenes(const std::vector<Json>& trace) {
    std::vector<std::string> scenes;
    for (const Json& line : trace) {
        if (line["kind"] == "scene" && line["op"] == "active" && line["name"] != "Loading") {
            scenes.push_back(line["name"]);
        }
    }
    return scenes;
}

long CountBus(const std::vector<Json>& trace, const std::string& type) {
    return std::count_if(trace.begin(), trace.end(), [&type](const Json& line) {
        return line["kind"] == "bus" && line["type"] == type;
    });
}

TEST(AutoplayRun, TakesANewPlayerThroughTheTutorialTheMenuAndAMatchBackToTheMenu) {
    testing_support::ScratchHome scratch;
    const auto data = scratch.Path() / "data";
    std::filesystem::create_directories(data);
    const auto trace = scratch.Path() / "trace.jsonl";
    const auto errors = scratch.Path() / "stderr.txt";
    ASSERT_EQ(testing_support::RunProgram(
                  SA_PROGRAM,
                  {"--headless", "--autoplay", "--data-dir", data.string(), "--max-seconds", "600",
                   "--seed", "7", "--trace", trace.string()},
                  errors),
              0)
        << testing_support::ReadAll(errors);
    const std::vector<Json> lines = testing_support::ReadTrace(trace);
    const std::vector<std::string> scenes = ActiveScenes(lines);
    ASSERT_GE(scenes.size(), 6u);
    EXPECT_EQ(
        std::vector<std::string>(scenes.begin(), scenes.begin() + 6),
        (std::vector<std::string>{"Boot", "Splash", "Tutorial", "MainMenu", "1", "MainMenu"}));

    // The lesson was played for real: the knife taken and all three targets down; and the
    // pilot never tapped at something that was not there.
    std::vector<Json> tutorial;
    bool inside = false;
    for (const Json& line : lines) {
        if (line["kind"] == "scene" && line["op"] == "active") {
            inside = line["name"] == "Tutorial";
        } else if (inside) {
            tutorial.push_back(line);
        }
    }
    EXPECT_GE(CountBus(tutorial, "OnTakeItem"), 1);
    EXPECT_EQ(CountBus(tutorial, "OnCharacterKilled"), 3);
    for (const Json& line : lines) {
        if (line["kind"] == "log") {
            EXPECT_EQ(line["message"].get<std::string>().find("autopilot"), std::string::npos)
                << line.dump();
        }
    }
    // The match paid and the menu took the coins in: the last save holds some.
    int coins = 0;
    for (const Json& line : lines) {
        if (line["kind"] == "save") {
            coins = line["coin"];
        }
    }
    EXPECT_GT(coins, 0);
}

}  // namespace
