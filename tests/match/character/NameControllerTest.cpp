// The name tag: made-up names for the player and the bots, the packaged name list, colours.

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/io/Resources.h"
#include "engine/render/TextMesh.h"
#include "match/character/NameController.h"
#include "support/WorldFixture.h"

using engine::GameObject;

namespace {

// Drives a name controller on a bare tag with two text copies and checks the name it returns
// against what the copies show. Tests that need a known list write one into the test's own folder
// and point the resource root there; the others use the shipped list. Draws are random, so the
// tests count many of them and compare the counts with wide bounds.
class NameControllerTest : public testing_support::WorldFixture {
  protected:
    NameControllerTest() {
        GameObject* tag = GameObject::Create("NameTag");
        controller = tag->AddComponent<NameController>();
        // The texts are added after the controller, so it has to find them later than its own
        // creation.
        text = GameObject::Create("Text", tag)->AddComponent<engine::TextMesh>();
        outline = GameObject::Create("Outline", tag)->AddComponent<engine::TextMesh>();
    }

    // The resource root is shared by the whole process, so it is reset even after a failed test;
    // otherwise the next one would look in this test's folder.
    ~NameControllerTest() override { engine::Resources::SetRoot({}); }

    // Packages `content` as the name list, in a resource folder of the test's own.
    void PackageNames(const std::string& content) {
        const auto root = home.Path() / "assets";
        std::filesystem::create_directories(root);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // anything loads it. Opening it also empties an earlier file, which lets a test swap
        // lists.
        std::ofstream(root / "names_random.json") << content;
        engine::Resources::SetRoot(root);
    }

    // How often each name came out of `draws` bots.
    std::map<std::string, int> DrawBots(int draws) {
        std::map<std::string, int> seen;
        for (int i = 0; i < draws; ++i) {
            // Numbered names are pooled under one key, as nearly each would otherwise get its own.
            // The name is generated in the condition, so the text read afterwards already shows
            // this draw.
            ++seen[IsPlayerNumber(controller->GenerateAndApplyName(false, "")) ? "Player#"
                                                                               : text->text];
        }
        return seen;
    }

    static bool IsPlayerNumber(const std::string& name) {
        static const std::regex FORM("Player([0-9]+)");
        std::smatch number;
        if (!std::regex_match(name, number, FORM)) {
            return false;
        }
        const int value = std::stoi(number[1].str());
        // The lower bound is included and the upper one is not.
        return value >= NameController::PLAYER_NUMBER_MIN &&
               value < NameController::PLAYER_NUMBER_MAX;
    }

    NameController* controller = nullptr;
    engine::TextMesh* text = nullptr;
    engine::TextMesh* outline = nullptr;
};

TEST_F(NameControllerTest, AGivenNameIsWrittenOnEveryCopy) {
    EXPECT_EQ(controller->GenerateAndApplyName(true, "Ana"), "Ana");
    EXPECT_EQ(text->text, "Ana");
    EXPECT_EQ(outline->text, "Ana");
}

TEST_F(NameControllerTest, APlayerWithoutANameIsAlwaysPlayerAndANumberInRange) {
    // The extremes start at the opposite ends, so the first draw replaces both.
    int lowest = NameController::PLAYER_NUMBER_MAX;
    int highest = 0;
    for (int i = 0; i < 500; ++i) {
        const std::string name = controller->GenerateAndApplyName(true, "");
        ASSERT_TRUE(IsPlayerNumber(name)) << name;
        EXPECT_EQ(outline->text, name);
        // Skips the six letters of "Player": "Player4521" gives 4521.
        const int value = std::stoi(name.substr(6));
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    // Spread over the range, not one number.
    EXPECT_LT(lowest, 20000);
    EXPECT_GT(highest, 80000);
}

TEST_F(NameControllerTest, BotsDrawFromTheListButNeverItsLastNameAndOneInFiveIsAPlayerName) {
    PackageNames(R"({"names": ["Mika", "Sunny", "Last"]})");
    const std::map<std::string, int> seen = DrawBots(1000);
    EXPECT_EQ(seen.count("Last"), 0u);
    // Of 1000 draws about 200 should be numbered names, and the other 800 split evenly between
    // Mika and Sunny, about 400 each. The bounds of 300 and of 150 to 250 leave room for chance.
    EXPECT_GT(seen.at("Mika"), 300);
    EXPECT_GT(seen.at("Sunny"), 300);
    EXPECT_GT(seen.at("Player#"), 150);
    EXPECT_LT(seen.at("Player#"), 250);
    EXPECT_EQ(seen.size(), 3u);
}

// With a single entry the rule that skips the last name must give way, or there would be nothing
// to draw. About 160 of 200 draws should be Solo.
TEST_F(NameControllerTest, AListOfOneNameAlwaysGivesThatName) {
    PackageNames(R"({"names": ["Solo"]})");
    const std::map<std::string, int> seen = DrawBots(200);
    EXPECT_GT(seen.at("Solo"), 120);
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(NameControllerTest, TheListIsReadAfreshForEachBot) {
    // X is last and so never drawn; it is there to make the first entry the only listed name that
    // can come up.
    PackageNames(R"({"names": ["Before", "X"]})");
    const std::map<std::string, int> first = DrawBots(20);
    PackageNames(R"({"names": ["After", "X"]})");
    const std::map<std::string, int> second = DrawBots(20);
    EXPECT_EQ(first.count("After"), 0u);
    EXPECT_EQ(second.count("Before"), 0u);
    EXPECT_EQ(second.count("After"), 1u);
}

struct BadListCase {
    // Becomes the end of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* label;
    const char* content;  // nullptr: no file at all
    // A fragment that the logged error must contain.
    const char* problem;
};

class BadNameListTest : public NameControllerTest,
                        public ::testing::WithParamInterface<BadListCase> {};

TEST_P(BadNameListTest, IsAnErrorNamingTheFileAndTheBotIsCalledPlayer) {
    if (GetParam().content != nullptr) {
        PackageNames(GetParam().content);
    } else {
        // Writing a file first creates the folder and moves the resource root there; only then is
        // the file removed. Without this the shipped list would be found.
        PackageNames("");
        std::filesystem::remove(home.Path() / "assets" / "names_random.json");
    }
    EXPECT_THROW(NameWrapper::Load(NameController::NAMES_RESOURCE), std::runtime_error);
    // With a good list about four in five names would come from it, so 20 numbered names in a row
    // show that none was used. In the NotText case even the valid Mika must not appear.
    for (int i = 0; i < 20; ++i) {
        EXPECT_TRUE(IsPlayerNumber(controller->GenerateAndApplyName(false, "")));
    }
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "names_random"));
    EXPECT_TRUE(Logged(engine::LogLevel::Error, GetParam().problem));
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadNameListTest,
    ::testing::Values(BadListCase{"Missing", nullptr, "missing"},
                      BadListCase{"NotJson", "{\"names\": [", "parse error at line 1"},
                      BadListCase{"NoList", R"({"players": ["Mika"]})", "field 'names' is missing"},
                      BadListCase{"Empty", R"({"names": []})", "at least one name"},
                      BadListCase{"NotText", R"({"names": ["Mika", 7]})",
                                  "field 'names[1]' must be a string"}),
    [](const auto& param) { return std::string(param.param.label); });

TEST_F(NameControllerTest, TheShippedListHoldsManyFriendlyNames) {
    const NameWrapper list = NameWrapper::Load(NameController::NAMES_RESOURCE);
    EXPECT_GE(list.names.size(), 60u);
    // A set drops duplicates, so equal sizes mean that no name is listed twice.
    const std::set<std::string> distinct(list.names.begin(), list.names.end());
    EXPECT_EQ(distinct.size(), list.names.size());
    for (const std::string& name : list.names) {
        EXPECT_FALSE(name.empty());
        EXPECT_LE(name.size(), 10u) << name;
        for (const char c : name) {
            // The cast matters because isalnum is undefined for negative values, which a plain
            // char may hold.
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) != 0) << name;
        }
    }
}

TEST_F(NameControllerTest, ChangeColorTintsEveryCopy) {
    controller->ChangeColor(engine::Color(1, 0, 0, 1));
    EXPECT_EQ(text->color, engine::Color(1, 0, 0, 1));
    EXPECT_EQ(outline->color, engine::Color(1, 0, 0, 1));
}

}  // namespace
