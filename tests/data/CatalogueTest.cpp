/*
 * Checks how match settings and wearable items are read from JSON tables and then picked for a
 * player. A level and its experience become a row position, the lookup limits that position to the
 * rows there are, and the chosen row becomes the current level. The skin and hat catalogues are
 * loaded into entries whose templates build scene objects, while a manager finds, draws and
 * unlocks entries against the player's record. Small tables made in the tests pin down the rules
 * and the error texts, and the packaged tables are held to limits that leave room for new entries.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "DataFixture.h"
#include "data/LevelData.h"
#include "data/LevelDataController.h"
#include "data/SkinCatalogue.h"
#include "data/SkinManager.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/Random.h"
#include "engine/io/Preferences.h"
#include "engine/io/Resources.h"

namespace {

// Row i holds id i, time 60 + i and maxPlayer 4 + i, so a row is recognised by its values: the
// last of 12 is {11, 71, 15}.
std::string TableOf(int rows) {
    std::string text = R"({"levelDatas":[)";
    for (int i = 0; i < rows; ++i) {
        // Doubled braces print as single ones. The comma goes before each row but the first, as
        // JSON allows none after the last.
        text += fmt::format(R"({}{{"id":{},"time":{},"maxPlayer":{}}})", i == 0 ? "" : ",", i,
                            60 + i, 4 + i);
    }
    return text + "]}";
}

class LevelTableTest : public datatest::DataFixture {
  protected:
    // Sets the parsed table on the controller directly, so these tests do not depend on the
    // packaged file.
    LevelDataController* WithTable(int rows) {
        auto* levels = Create<LevelDataController>("LevelDataController");
        levels->wrapper = LevelDataWrapper::FromJson(TableOf(rows), "test table");
        return levels;
    }
};

// A position is limited to the table at both ends: with 12 rows, 15 gives row 11 and -4 gives row
// 0.
TEST_F(LevelTableTest, PositionsPastTheEndGiveTheLastRow) {
    LevelDataController* levels = WithTable(12);
    EXPECT_EQ(levels->GetLevelDataById(0), (LevelData{0, 60, 4}));
    EXPECT_EQ(levels->GetLevelDataById(11), (LevelData{11, 71, 15}));
    EXPECT_EQ(levels->GetLevelDataById(15), (LevelData{11, 71, 15}));
    EXPECT_EQ(levels->GetLevelDataById(-4), (LevelData{0, 60, 4}));

    levels->wrapper = LevelDataWrapper::FromJson(TableOf(1), "test table");
    // With a single row every position lands on it; INT_MAX shows that the limit holds for the
    // largest position a level can produce.
    for (const int position : {0, 1, 70, INT_MAX}) {
        EXPECT_EQ(levels->GetLevelDataById(position), (LevelData{0, 60, 4}));
    }
}

// A lookup that comes too early is a logic_error, a mistake in the order of calls, while bad table
// text is a runtime_error.
TEST_F(LevelTableTest, ReadingTheTableBeforeItIsLoadedIsAnError) {
    auto* levels = Create<LevelDataController>("LevelDataController");
    EXPECT_THROW(levels->GetLevelDataById(0), std::logic_error);
}

struct RowCase {
    bool tutorialDone;
    int level;
    int exp;
    int position;
};

class RowChoiceTest : public ::testing::TestWithParam<RowCase> {};

// The position is worked out without a table, so it may lie past the last row; the lookup deals
// with that.
TEST_P(RowChoiceTest, FollowsTheLevelAndTheExperience) {
    EXPECT_EQ(LevelDataController::MatchRowPosition(GetParam().tutorialDone, GetParam().level,
                                                    GetParam().exp),
              GetParam().position);
}

// Without the tutorial the position is 0 whatever the level. After it, the expected values follow
// (level - 1) * 5 + exp + 1: level 3 with exp 4 gives 10 + 4 + 1 = 15, and level 14 with exp 4
// gives 70. For level INT_MAX that sum does not fit an int, and the result stays at INT_MAX
// instead of wrapping round.
INSTANTIATE_TEST_SUITE_P(Players, RowChoiceTest,
                         ::testing::Values(RowCase{false, 7, 3, 0}, RowCase{true, 1, 0, 1},
                                           RowCase{true, 1, 1, 2}, RowCase{true, 2, 0, 6},
                                           RowCase{true, 3, 4, 15}, RowCase{true, 14, 4, 70},
                                           RowCase{true, INT_MAX, 4, INT_MAX}));

TEST_F(LevelTableTest, TheMatchRowComesFromThePlayersRecord) {
    auto* data = Create<DataManager>("DataManager");
    LevelDataController* levels = WithTable(12);
    data->gameData.level = 3;
    data->gameData.exp = 4;
    levels->SelectMatchLevel();
    EXPECT_EQ(levels->currentLevel.id, 0);  // tutorial not done yet: row 0 at any level
    // Level and experience stay as they were, so the finished tutorial alone moves the choice.
    data->CompleteTut(0);
    levels->SelectMatchLevel();
    EXPECT_EQ(levels->currentLevel.id, 11);  // position 15 is past the last row
    data->gameData.level = 2;
    data->gameData.exp = 0;
    levels->SelectMatchLevel();
    // (2 - 1) * 5 + 0 + 1 = 6 lies inside the 12 rows, so this row is taken without any limiting.
    EXPECT_EQ(levels->currentLevel.id, 6);
}

struct BadTable {
    const char* name;
    const char* text;
    const char* error;
};

class BadTableTest : public ::testing::TestWithParam<BadTable> {};

TEST_P(BadTableTest, IsAnErrorNamingTheSourceAndTheField) {
    try {
        LevelDataWrapper::FromJson(GetParam().text, "level_data.json");
        // Without this line a bad table that was accepted would let the test pass.
        FAIL() << "accepted " << GetParam().text;
    } catch (const std::runtime_error& e) {
        // The whole message is compared, so the malformed JSON case also depends on the wording of
        // the JSON parser.
        EXPECT_EQ(std::string(e.what()), GetParam().error);
    }
}

// The lambda makes each row's name part of the test name, so names must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Tables, BadTableTest,
    ::testing::Values(
        BadTable{"NoRows", R"({"levelDatas":[]})",
                 "level_data.json: field 'levelDatas' holds no rows"},
        BadTable{"NoTable", R"({"levels":[]})", "level_data.json: field 'levelDatas' is missing"},
        BadTable{"MissingField", R"({"levelDatas":[{"id":0,"time":60}]})",
                 "level_data.json: field 'levelDatas[0].maxPlayer' is missing"},
        BadTable{"NotJson", "levelDatas: none",
                 "level_data.json: parse error at line 1, column 1: syntax error while parsing "
                 "value - invalid literal; last read: 'l'"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(PackagedLevelTableTest, GivesEveryLevelUpTo14ItsOwnRowsThatGrowWithTheLevel) {
    const LevelDataWrapper table =
        LevelDataWrapper::FromJson(engine::Resources::LoadText("level_data").value(), "level_data");
    // Row 0 serves players still in the tutorial and each of the 14 levels has five rows: 1 + 14 *
    // 5 = 71.
    ASSERT_GE(table.levelDatas.size(), 71u);
    for (std::size_t i = 0; i < table.levelDatas.size(); ++i) {
        const LevelData& row = table.levelDatas[i];
        // The lookup goes by position, so an id that differed from its position would name the
        // wrong row.
        EXPECT_EQ(row.id, static_cast<int>(i));
        EXPECT_GE(row.time, 30) << i;
        EXPECT_LE(row.time, 180) << i;
        // Every map has at least 20 spawn points.
        EXPECT_GE(row.maxPlayer, 2) << i;
        EXPECT_LE(row.maxPlayer, 20) << i;
        // Growth is compared from row 2 on, which leaves the tutorial's row 0 free to be longer or
        // fuller than row 1.
        if (i > 1) {
            EXPECT_GE(row.time, table.levelDatas[i - 1].time) << i;
            EXPECT_GE(row.maxPlayer, table.levelDatas[i - 1].maxPlayer) << i;
        }
    }
    // The loop accepts equal neighbours, so a table that never grew would get through it; these
    // two lines demand real growth.
    EXPECT_GT(table.levelDatas[70].maxPlayer, table.levelDatas[1].maxPlayer);
    EXPECT_GT(table.levelDatas[70].time, table.levelDatas[1].time);
}

class SkinCatalogueTest : public datatest::DataFixture {
  protected:
    // The resource root is shared by the whole process, so it is reset here to keep later tests
    // from reading this test's scratch directory.
    ~SkinCatalogueTest() override { engine::Resources::SetRoot({}); }

    // Resources come from the scratch directory after this call, so tests of the packaged
    // catalogues must not use it.
    void UseCatalogue(const std::string& name, const std::string& text) {
        const std::filesystem::path root = scratch.Path() / "assets";
        std::filesystem::create_directories(root);
        engine::AtomicFile::Write(root / (name + ".json"), text);
        engine::Resources::SetRoot(root);
    }
};

TEST_F(SkinCatalogueTest, ThePackagedCataloguesHoldWhatANewPlayerOwnsAndMore) {
    const std::vector<Skin> skins = LoadSkinCatalogue("skins", SkinType::Skin);
    const std::vector<Skin> hats = LoadSkinCatalogue("hats", SkinType::Hat);
    EXPECT_GE(skins.size(), 12u);
    EXPECT_GE(hats.size(), 8u);
    std::set<HatShape> shapes;
    // The set keeps one of each shape, so the sizes match only without repeats: a new hat needs a
    // shape that no other hat has.
    for (const Skin& hat : hats) {
        EXPECT_EQ(hat.skinType, SkinType::Hat);
        EXPECT_NE(hat.look.shape, HatShape::None) << hat.name;
        EXPECT_FALSE(hat.icon.empty());
        shapes.insert(hat.look.shape);
    }
    EXPECT_EQ(shapes.size(), hats.size());  // every hat looks different
    for (const Skin& skin : skins) {
        EXPECT_EQ(skin.skinType, SkinType::Skin);
        EXPECT_FALSE(skin.icon.empty());
    }
}

TEST_F(SkinCatalogueTest, TemplatesBuildABodyWithAnItemHolderAndAHatInTheEntrysColours) {
    const std::vector<Skin> skins = LoadSkinCatalogue("skins", SkinType::Skin);
    const std::vector<Skin> hats = LoadSkinCatalogue("hats", SkinType::Hat);
    engine::GameObject* body = engine::Instantiate(skins.front().objectTemplate);
    // Has to stop the test on failure, because the next line takes the first child.
    ASSERT_EQ(body->transform().childCount(), 1);
    engine::GameObject* holder = body->transform().GetChild(0)->gameObject();
    EXPECT_EQ(holder->name(), "itemHolder");

    engine::GameObject* hat =
        engine::Instantiate(hats.front().objectTemplate, {}, {}, &holder->transform());
    // The local scale of 0.02 is one fiftieth and cancels the oversized model: 50 * 0.02 = 1.
    hat->transform().SetLocalScale({0.02f, 0.02f, 0.02f});
    const auto* renderer = hat->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->material->color, hats.front().look.primary);
    // A hat is modelled 50 times too big and comes out head-sized.
    EXPECT_LT(renderer->bounds().size().x, 1.5f);
    // The lower limit catches a scale applied twice, which would leave the hat at a fiftieth of
    // its proper size.
    EXPECT_GT(renderer->bounds().size().x, 0.2f);
}

// The error is a piece of the expected message. The entries are a std::string because one case
// joins two of them.
struct BadCatalogue {
    const char* name;
    std::string entries;
    const char* error;
};

// A complete, valid entry with the id a catalogue must contain; used twice in a row it is wrong
// only in the repeated id.
constexpr const char* SKIN_ONE =
    R"({"id":1,"name":"A","primary":"#ff0000","secondary":"#00ff00","pattern":"solid","icon":"a"})";

class BadCatalogueTest : public SkinCatalogueTest,
                         public ::testing::WithParamInterface<BadCatalogue> {};

TEST_P(BadCatalogueTest, IsAnErrorNamingTheFileAndTheField) {
    UseCatalogue("skins", fmt::format(R"({{"skins":[{}]}})", GetParam().entries));
    try {
        LoadSkinCatalogue("skins", SkinType::Skin);
        FAIL() << "accepted " << GetParam().entries;
    } catch (const std::runtime_error& e) {
        // A match anywhere in the message is enough, so the list of known patterns can grow
        // without changing the expected text.
        EXPECT_NE(std::string(e.what()).find(GetParam().error), std::string::npos) << e.what();
    }
}

// Each case breaks a single rule, so the error can come from nowhere else: the entry with id 2,
// for one, is well formed and fails only because skin 1 is absent.
INSTANTIATE_TEST_SUITE_P(
    Catalogues, BadCatalogueTest,
    ::testing::Values(
        BadCatalogue{"NoStarterSkin",
                     R"({"id":2,"name":"B","primary":"#ff0000","secondary":"#00ff00",)"
                     R"("pattern":"solid","icon":"b"})",
                     "skins.json: field 'skins' holds no skin 1"},
        BadCatalogue{"RepeatedId", std::string(SKIN_ONE) + "," + SKIN_ONE,
                     "skins.json: field 'skins[1].id' repeats id 1"},
        BadCatalogue{"BadColour",
                     R"({"id":1,"name":"A","primary":"red","secondary":"#00ff00",)"
                     R"("pattern":"solid","icon":"a"})",
                     "skins.json: field 'skins[0].primary' must be a colour"},
        BadCatalogue{"UnknownPattern",
                     R"({"id":1,"name":"A","primary":"#ff0000","secondary":"#00ff00",)"
                     R"("pattern":"zigzag","icon":"a"})",
                     "skins.json: field 'skins[0].pattern' is 'zigzag', which is none of solid"},
        BadCatalogue{"NoIcon",
                     R"({"id":1,"name":"A","primary":"#ff0000","secondary":"#00ff00",)"
                     R"("pattern":"solid"})",
                     "skins.json: field 'skins[0].icon' is missing"}),
    [](const auto& test) { return std::string(test.param.name); });

// Three hats and no skins. The ids have gaps, so code that took an index for an id would be
// noticed: index 1 holds id 3.
class SkinManagerTest : public datatest::DataFixture {
  protected:
    SkinManagerTest() {
        data = Create<DataManager>("DataManager");
        skins = Create<SkinManager>("SkinManager");
        for (const int id : {0, 3, 7}) {
            Skin hat;
            hat.id = id;
            hat.skinType = SkinType::Hat;
            skins->hats.push_back(hat);
        }
    }

    DataManager* data = nullptr;
    SkinManager* skins = nullptr;
};

TEST_F(SkinManagerTest, UnlockingDrawsOneEntryThatIsNotOwnedYet) {
    std::set<int> drawn;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        engine::Random::InitState(seed);
        // Puts ownership back to hat 0 alone before each draw, leaving 3 and 7 to choose from.
        // Over the 40 fixed seeds both must turn up.
        data->gameData.hats = {0};
        skins->UnlockRandomSkin(SkinType::Hat);
        ASSERT_EQ(data->gameData.hats.size(), 2u);
        // A new id goes to the end of the list, so index 1 is the one just drawn.
        EXPECT_NE(data->gameData.hats[1], 0);
        drawn.insert(data->gameData.hats[1]);
    }
    EXPECT_EQ(drawn, (std::set<int>{3, 7}));

    // Only 3 is left to draw, so the result is certain without a seed, and the order of the owned
    // ids must stay as it was.
    data->gameData.hats = {7, 0};
    skins->UnlockRandomSkin(SkinType::Hat);
    EXPECT_EQ(data->gameData.hats, (std::vector<int>{7, 0, 3}));
    // With everything owned the call throws and leaves the record as it was, so callers have to
    // know that something is left to unlock.
    EXPECT_THROW(skins->UnlockRandomSkin(SkinType::Hat), std::logic_error);
    EXPECT_EQ(data->gameData.hats.size(), 3u);
    EXPECT_EQ(data->gameData.skins, std::vector<int>{1});  // the other catalogue is untouched
}

TEST_F(SkinManagerTest, EntriesAreFoundByIdAndDrawnFromTheWholeCatalogue) {
    ASSERT_NE(skins->GetSkinById(SkinType::Hat, 3), nullptr);
    EXPECT_EQ(skins->GetSkinById(SkinType::Hat, 3)->id, 3);
    EXPECT_EQ(skins->GetSkinById(SkinType::Hat, 4), nullptr);
    // Id 3 exists among the hats only; the lookup must not cross from one catalogue to the other.
    EXPECT_EQ(skins->GetSkinById(SkinType::Skin, 3), nullptr);
    // Drawing from an empty catalogue gives null rather than an exception, so the result needs a
    // check wherever a catalogue may be empty.
    EXPECT_EQ(skins->GetRandomSkin(SkinType::Skin), nullptr);
    std::set<int> drawn;
    // If the draws are even, the chance that 60 of them miss one of three ids is about 3 *
    // (2/3)^60, less than one in a billion.
    for (int i = 0; i < 60; ++i) {
        drawn.insert(skins->GetRandomSkin(SkinType::Hat)->id);  // owned or not
    }
    EXPECT_EQ(drawn, (std::set<int>{0, 3, 7}));
}

TEST_F(SkinManagerTest, WhatIsWornIsAPreferenceWithTheStartersAsDefaults) {
    EXPECT_EQ(skins->SkinIndex(), 1);
    EXPECT_EQ(skins->HatIndex(), 0);
    // Reading a default must not store it, so the keys are still absent after both reads.
    EXPECT_FALSE(engine::Preferences::HasKey("Skin"));
    EXPECT_FALSE(engine::Preferences::HasKey("Hat"));
    // No skin 5 exists here, which shows that the setter takes an index without looking it up in
    // the catalogue.
    skins->SetSkinIndex(5);
    skins->SetHatIndex(3);
    // The choices must still be there after the reset, so they cannot live only in the state that
    // it drops.
    engine::Preferences::Reset();
    EXPECT_EQ(skins->SkinIndex(), 5);
    EXPECT_EQ(skins->HatIndex(), 3);
    EXPECT_EQ(skins->PriceSkin(), 0);  // until start-up loads the prices
}

}  // namespace
