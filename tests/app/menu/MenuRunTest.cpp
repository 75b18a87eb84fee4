// The main menu played by the real program, headless, on a save past the tutorial: a name
// typed in, free coins for a video in the skin shop, a skin unlocked and put on, then play
// with the start weapon's video into the arena of the player's level, the player armed. The
// save and the preferences afterwards hold what the trace shows.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/DataManager.h"
#include "support/Program.h"
#include "support/Scratch.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Level 3 with every skin but "Ocean" (2), and coins that a video brings up to the price.
GameData PastTheTutorial() {
    GameData record;
    record.coin = 400;
    record.level = 3;
    record.exp = 1;
    record.countExp = 6;
    record.skins = {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    record.tutorials = {0};
    return record;
}

// The player's taps, from the menu's arrival after the splash: the video and the unlock in
// the skin shop, wearing the new skin, then play with the start weapon.
const char* const SCRIPT = R"([
  {"at": 6.0, "do": "click", "target": "NameField"},
  {"at": 6.2, "do": "type", "text": "Astro"},
  {"at": 6.5, "do": "click", "target": "SkinShop"},
  {"at": 7.5, "do": "click", "target": "FreeCoins"},
  {"at": 8.0, "do": "ad", "answer": "complete"},
  {"at": 9.5, "do": "click", "target": "UnlockRandom"},
  {"at": 10.5, "do": "click", "target": "Tile2"},
  {"at": 11.0, "do": "click", "target": "ShopClose"},
  {"at": 12.0, "do": "click", "target": "Play"},
  {"at": 13.0, "do": "click", "target": "StartWeapon"},
  {"at": 13.5, "do": "ad", "answer": "complete"}
])";

std::vector<Json> Of(const std::vector<Json>& trace, const std::string& kind,
                     const std::string& field, const std::string& value) {
    std::vector<Json> out;
    for (const Json& line : trace) {
        if (line["kind"] == kind && line.contains(field) && line[field] == value) {
            out.push_back(line);
        }
    }
    return out;
}

// The last value the trace shows written to the preference `key`.
Json LastPref(const std::vector<Json>& trace, const std::string& key) {
    const std::vector<Json> writes = Of(trace, "pref", "key", key);
    return writes.empty() ? Json() : writes.back()["value"];
}

double T(const Json& line) {
    return line["t"].get<double>();
}

TEST(MenuRunTest, ANamedPlayerBuysAndWearsASkinThenStartsArmedInTheArenaOfTheLevel) {
    const testing_support::ScratchHome scratch;
    const fs::path dir = scratch.Path();
    fs::create_directories(dir / "data");
    const std::vector<std::uint8_t> save = DataManager::EncodeRecord(PastTheTutorial());
    std::ofstream(dir / "data" / "data.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(save.data()),
               static_cast<std::streamsize>(save.size()));
    std::ofstream(dir / "script.json") << SCRIPT;
    ASSERT_EQ(testing_support::RunProgram(
                  SA_PROGRAM,
                  {"--headless", "--seed", "5", "--max-seconds", "30", "--script",
                   (dir / "script.json").string(), "--trace", (dir / "t.jsonl").string(),
                   "--data-dir", (dir / "data").string()},
                  dir / "stderr"),
              0)
        << testing_support::ReadAll(dir / "stderr");
    const std::vector<Json> trace = testing_support::ReadTrace(dir / "t.jsonl");
    ASSERT_FALSE(trace.empty());

    // Every step found its target and did its part.
    for (const Json& line : Of(trace, "log", "level", "error")) {
        EXPECT_EQ(line["message"].get<std::string>().find("Script step"), std::string::npos)
            << line["message"];
    }
    EXPECT_EQ(Of(trace, "script", "do", "click").size(), 8u);

    // The menu came after the splash, and the arena of level 3 after the menu.
    const std::vector<Json> loads = Of(trace, "scene", "op", "load");
    std::vector<std::string> scenes;
    for (const Json& line : loads) {
        if (line["name"] != "Loading") {
            scenes.push_back(line["name"]);
        }
    }
    ASSERT_GE(scenes.size(), 2u);
    EXPECT_EQ(scenes.back(), "3");
    EXPECT_EQ(scenes[scenes.size() - 2], "MainMenu");

    // Two videos paid out, the shop's and the start weapon's.
    std::vector<std::string> rewards;
    for (const Json& line : Of(trace, "analytics", "event", "Ad_reward")) {
        rewards.push_back(line["params"][0][1]);
    }
    EXPECT_EQ(rewards, (std::vector<std::string>{"Get Coin(Skin)", "Weapon"}));
    const std::vector<Json> starts = Of(trace, "analytics", "event", "Start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0]["params"][0], Json::array({"level", "lv6"}));

    // The coin counts after the video and after the unlock.
    const std::vector<Json> changes = Of(trace, "bus", "type", "OnDataChange");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0]["data"][0], "increase");
    EXPECT_EQ(changes[1]["data"][0], "reduce");
    EXPECT_EQ(Of(trace, "sound", "type", "Up").size(), 5u);
    EXPECT_EQ(Of(trace, "sound", "type", "Down").size(), 5u);

    // Armed from the start: the player's weapon runs out eight seconds into the match, before
    // any weapon a bot could have found in the first drop.
    const std::vector<Json> started = Of(trace, "bus", "type", "OnGameStart");
    ASSERT_EQ(started.size(), 1u);
    const std::vector<Json> ended = Of(trace, "bus", "type", "OnEndWeaponDuration");
    ASSERT_FALSE(ended.empty());
    EXPECT_NEAR(T(ended.front()) - T(started[0]), 8.0, 0.1);

    EXPECT_EQ(LastPref(trace, "player_name"), "Astro");
    EXPECT_EQ(LastPref(trace, "Skin"), 2);
    EXPECT_EQ(LastPref(trace, "spawn_weapon"), 1);
    const Json prefs = Json::parse(testing_support::ReadAll(dir / "data" / "prefs.json"));
    EXPECT_EQ(prefs.value("player_name", Json()), "Astro");
    EXPECT_EQ(prefs.value("Skin", Json()), 2);
    EXPECT_EQ(prefs.value("spawn_weapon", Json()), 1);

    const std::string bytes = testing_support::ReadAll(dir / "data" / "data.dat");
    const GameData after =
        DataManager::DecodeRecord(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_EQ(after.coin, 0);
    EXPECT_EQ(after.skins.size(), 12u);
    EXPECT_TRUE(std::find(after.skins.begin(), after.skins.end(), 2) != after.skins.end());
}

}  // namespace
