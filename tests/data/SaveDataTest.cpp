/*
 * Checks the save record from its exact bytes up to the rules that change it. Registering a
 * DataManager loads data.dat, or starts a new record, and writes the result at once, so a test has
 * to place its file with WriteSave before it calls Register. Later changes touch only gameData in
 * memory until SaveData runs. Restart ends one run of the game so that the next Register reads
 * what the last one left on disk. The expected bytes are built by hand here, so that an error
 * shared by the encoder and the decoder can't hide.
 */
#include "data/DataManager.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

#include "DataFixture.h"
#include "engine/io/BinaryStringStream.h"
#include "engine/io/IoFaults.h"
#include "engine/io/Preferences.h"

namespace {

using engine::LogLevel;

// The scramble done by hand: every character XOR the key's character at the same position
// modulo 7 (the record and the key are ASCII, so bytes are characters).
std::string Scrambled(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // XOR undoes itself, so the same loop scrambles and unscrambles. The character at position
        // 9 meets the key's character 9 % 7 = 2.
        out[i] = static_cast<char>(out[i] ^ DataManager::KEY[i % DataManager::KEY.size()]);
    }
    return out;
}

std::vector<std::uint8_t> StreamOf(std::string_view text) {
    return engine::BinaryStringStream::Write(text);
}

// Registration is left to each test, because the file and the preferences have to be in place
// before it.
class SaveDataTest : public datatest::DataFixture {
  protected:
    DataManager* Register() { return Create<DataManager>("DataManager"); }
};

TEST_F(SaveDataTest, ANewPlayersFileIsWrittenAtOnceAndIs103Bytes) {
    Register();
    const std::string json =
        R"({"coin":0,"level":1,"exp":0,"countExp":0,"skins":[1],"hats":[0],"tutorials":[]})";
    // Below 128 the length fits in one byte, the 79 that ends the expected header. A longer text
    // would need a second length byte and shift everything behind it.
    ASSERT_EQ(json.size(), 79u);
    // These are 23 bytes: 17 of stream header, the string record's mark, four bytes of object id
    // and the length. With 79 of text and one end mark that makes 103.
    std::vector<std::uint8_t> expected = {0x00, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0,
                                          0,    0, 0, 0, 0, 0x06, 1,    0,    0,    0, 79};
    for (const char c : Scrambled(json)) {
        expected.push_back(static_cast<std::uint8_t>(c));
    }
    expected.push_back(0x0B);

    const std::vector<std::uint8_t> file = ReadBytes(SavePath());
    EXPECT_EQ(file.size(), 103u);
    EXPECT_EQ(file, expected);
    EXPECT_EQ(SavedRecord(), GameData{});
    EXPECT_EQ(CountLogs(LogLevel::Error), 0);
}

TEST_F(SaveDataTest, RecordsComeBackFieldByFieldWithTheirListOrder) {
    DataManager* data = Register();
    GameData many;
    many.coin = 2'000'000'000;
    many.level = 37;
    many.exp = 4;
    many.countExp = 181;
    many.tutorials = {0};
    // Counting down shows that the list isn't sorted on the way. A new record already holds skin
    // 1, so the list runs 1, 300, 299 and so on to 1 again, and the duplicate has to survive too.
    for (int id = 300; id > 0; --id) {
        many.skins.push_back(id);  // text far over 127 bytes: a two-byte length
    }
    // Values a normal game wouldn't reach: negative coins, level zero, an empty list and a
    // repeated hat. Loading has to give them back unchanged, not correct them.
    GameData odd;
    odd.coin = -50;
    odd.level = 0;
    odd.skins = {};
    odd.hats = {7, 3, 0, 3};
    const std::vector<GameData> records = {GameData{}, many, odd};
    for (const GameData& record : records) {
        data->gameData = record;
        data->SaveData();
        // The trace shows in the clear what the scrambled file holds.
        ASSERT_FALSE(trace.empty());
        engine::Trace::Line shown = trace.back();
        ASSERT_EQ(shown["kind"], "save");
        EXPECT_EQ(shown["file"], "data.dat");
        // These members belong to the trace line, not to the record. Once they are gone, the rest
        // must equal the record's JSON exactly, so an extra member fails as well.
        for (const char* common : {"frame", "t", "rt", "kind", "file"}) {
            shown.erase(common);
        }
        EXPECT_EQ(shown, engine::Trace::Line::parse(record.ToJson()));
        data->gameData = GameData{};
        // Without this the first record, itself a default one, would compare equal even if
        // LoadData did nothing.
        data->gameData.coin = 1;
        data->LoadData();
        EXPECT_EQ(data->gameData, record) << record.ToJson();
    }
}

TEST_F(SaveDataTest, BytesLeftBehindTheEndRecordByALongerOldRecordAreIgnored) {
    GameData longer;
    longer.skins = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    GameData shorter;
    shorter.coin = 5;
    // What writing in place without truncating left: the short record over the long one.
    std::vector<std::uint8_t> file = DataManager::EncodeRecord(longer);
    const std::vector<std::uint8_t> front = DataManager::EncodeRecord(shorter);
    // If the new record weren't shorter, no old bytes would be left behind it and the test would
    // prove nothing.
    ASSERT_LT(front.size(), file.size());
    // Overwrites only the front, so the file keeps the long record's size and its tail.
    std::copy(front.begin(), front.end(), file.begin());
    WriteSave(file);

    DataManager* data = Register();
    EXPECT_EQ(data->gameData, shorter);
    EXPECT_EQ(CountLogs(LogLevel::Error), 0);
    // Our own saves replace the whole file, so nothing is left behind any more.
    EXPECT_EQ(ReadBytes(SavePath()), front);
}

struct DamagedFile {
    const char* name;
    std::vector<std::uint8_t> bytes;
};

std::vector<DamagedFile> DamagedFiles() {
    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<std::uint8_t> noise(200);
    for (std::uint8_t& byte : noise) {
        byte = static_cast<std::uint8_t>(random());
    }
    // This stream has 26 bytes: 23 before the text, two of text and the end mark. Cutting it to 20
    // stops halfway through the four-byte object id.
    const std::vector<std::uint8_t> whole = StreamOf(Scrambled("{}"));
    return {
        {"RandomBytes", noise},
        {"Empty", {}},
        {"NotJson", StreamOf(Scrambled("coin=12;level=3"))},
        {"NotARecord", StreamOf(Scrambled(R"(["coin", 12])"))},
        {"WrongType", StreamOf(Scrambled(R"({"coin":"many"})"))},
        {"CutShort", std::vector<std::uint8_t>(whole.begin(), whole.begin() + 20)},
    };
}

// Each damaged file runs as a test of its own, with a fresh fixture and an empty log.
class DamagedSaveTest : public SaveDataTest, public ::testing::WithParamInterface<DamagedFile> {};

TEST_P(DamagedSaveTest, LogsOneErrorKeepsACopyAndStartsANewRecord) {
    // Has to come before Register, since the file is read during registration.
    WriteSave(GetParam().bytes);
    engine::Preferences::SetString("player_name", "Ana");
    DataManager* data = Register();

    EXPECT_EQ(CountLogs(LogLevel::Error), 1);
    // Whatever is wrong with it, the message says which file it is.
    for (const auto& line : logs) {
        if (line.level == LogLevel::Error) {
            EXPECT_TRUE(line.message.starts_with("data.dat: ")) << line.message;
        }
    }
    EXPECT_EQ(data->gameData, GameData{});
    EXPECT_EQ(SavedRecord(), GameData{});
    EXPECT_EQ(ReadBytes(dataDir / "data.dat.damaged"), GetParam().bytes);
    EXPECT_EQ(data->CharacterName(), "Ana");  // the name is not part of the record
}

// The names become part of the test names, so they have to be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Files, DamagedSaveTest, ::testing::ValuesIn(DamagedFiles()),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(SaveDataTest, TheErrorIsTheReadersMessageAlone) {
    WriteSave(StreamOf(Scrambled("coin=12")));
    Register();
    ASSERT_EQ(CountLogs(LogLevel::Error), 1);
    for (const auto& line : logs) {
        if (line.level == LogLevel::Error) {
            EXPECT_TRUE(line.message.starts_with("data.dat: parse error")) << line.message;
        }
    }
}

TEST_F(SaveDataTest, ACrashDuringASaveLeavesTheOldRecordLoadable) {
    DataManager* data = Register();
    data->SetCoin(50);
    data->SaveData();
    data->SetCoin(999);
    // Injected only after the first save, so the record with 50 coins is complete on disk and just
    // the second save is hit.
    engine::IoFaults::Inject(engine::IoFault::Crash("", 30));
    data->SaveData();
    EXPECT_EQ(data->Coin(), 999);  // the record in memory stays as it was
    EXPECT_EQ(CountLogs(LogLevel::Error), 1);

    Restart();
    data = Register();
    EXPECT_EQ(data->Coin(), 50);
    // The log runs on across Restart, so the single error is still the one from the failed save.
    EXPECT_EQ(CountLogs(LogLevel::Error), 1) << "the old record loads without an error";
}

struct ExpCase {
    int level;
    int exp;
    int write;
    int newLevel;
    int newExp;
};

class ExperienceRuleTest : public SaveDataTest, public ::testing::WithParamInterface<ExpCase> {};

// SetExp takes the new total, not an amount to add. The level rises only when that total equals
// the level plus one: at level 1 writing 2 gives level 2 with exp 0, while writing 3 steps over
// the threshold and stays as 3.
TEST_P(ExperienceRuleTest, LevelsUpExactlyAtTheThreshold) {
    DataManager* data = Register();
    data->gameData.level = GetParam().level;
    data->gameData.exp = GetParam().exp;
    data->SetExp(GetParam().write);
    EXPECT_EQ(data->Level(), GetParam().newLevel);
    EXPECT_EQ(data->Exp(), GetParam().newExp);
}

INSTANTIATE_TEST_SUITE_P(Writes, ExperienceRuleTest,
                         ::testing::Values(ExpCase{1, 1, 2, 2, 0}, ExpCase{1, 1, 3, 1, 3},
                                           ExpCase{1, 0, 1, 1, 1}, ExpCase{4, 4, 5, 5, 0},
                                           ExpCase{2, 1, 2, 2, 2}, ExpCase{3, 0, 6, 3, 6},
                                           ExpCase{1, 0, 0, 1, 0}));

TEST_F(SaveDataTest, RegistrationLevelsUpOneStepAtMostAndSaves) {
    // Unlike SetExp, registration doesn't need an exact hit: at level 3 both 7 and 12 lead to
    // level 4. The surplus is dropped, not carried over, so 12 buys no second level.
    for (const int exp : {7, 12}) {
        GameData record;
        record.level = 3;
        record.exp = exp;
        WriteSave(record);
        DataManager* data = Register();
        EXPECT_EQ(data->Level(), 4) << exp;
        EXPECT_EQ(data->Exp(), 0) << exp;
        EXPECT_EQ(SavedRecord().level, 4);
        // Ends this run, so that the next round's file is read by a new manager.
        Restart();
    }
}

TEST_F(SaveDataTest, CountersAtTheTopOfTheRangeStayThereInsteadOfOverflowing) {
    GameData record;
    record.level = INT_MAX;
    record.exp = 7;
    record.countExp = INT_MAX;
    // Wins are counted only with a tutorial done. Without this entry countExp would stay put for
    // that reason and the test would miss an overflow.
    record.tutorials = {0};
    WriteSave(record);
    DataManager* data = Register();  // levels up at registration
    EXPECT_EQ(data->Level(), INT_MAX);
    EXPECT_EQ(data->Exp(), 0);

    data->SetExp(5);
    EXPECT_EQ(data->Level(), INT_MAX);
    EXPECT_EQ(data->gameData.countExp, INT_MAX);
    // The label is made from countExp, not from the level; here both stand at INT_MAX.
    EXPECT_EQ(TraceOf("user_property").back()["value"], "lv2147483647");
}

TEST_F(SaveDataTest, WinsCountForAnalyticsOnlyOnceATutorialIsDone) {
    DataManager* data = Register();
    data->SetExp(1);
    EXPECT_EQ(data->gameData.countExp, 0);
    EXPECT_TRUE(TraceOf("user_property").empty());

    data->CompleteTut(0);
    // A call counts even when it writes 0, which is why two calls after the tutorial make two
    // wins. The label follows that count: it reads lv2 while the experience of 1 is still short of
    // level 2.
    data->SetExp(0);
    data->SetExp(1);
    EXPECT_EQ(data->gameData.countExp, 2);
    const auto properties = TraceOf("user_property");
    ASSERT_EQ(properties.size(), 2u);
    EXPECT_EQ(properties[0]["name"], "level_user");
    EXPECT_EQ(properties[0]["value"], "lv1");
    EXPECT_EQ(properties[1]["value"], "lv2");
    EXPECT_EQ(data->LevelLabel(), "lv2");
}

TEST_F(SaveDataTest, ANewPlayerOwnsSkinOneAndHatZeroAndHasNoName) {
    DataManager* data = Register();
    // Skins and hats are numbered separately, so the same id has to be asked for with both types
    // to show that the lists don't mix.
    EXPECT_TRUE(data->CheckSkinOwned(0, SkinType::Hat));
    EXPECT_TRUE(data->CheckSkinOwned(1, SkinType::Skin));
    EXPECT_FALSE(data->CheckSkinOwned(0, SkinType::Skin));
    EXPECT_FALSE(data->CheckSkinOwned(1, SkinType::Hat));
    EXPECT_FALSE(data->HasCompleteTut(0));
    EXPECT_EQ(data->CharacterName(), "");

    data->AddSkin(4, SkinType::Hat);
    data->CompleteTut(0);
    data->SetCharacterName("Zoë");
    EXPECT_TRUE(data->CheckSkinOwned(4, SkinType::Hat));
    EXPECT_FALSE(data->CheckSkinOwned(4, SkinType::Skin));
    EXPECT_TRUE(data->HasCompleteTut(0));
    // The name goes to the preferences at once and needs no SaveData, unlike the hat and the
    // tutorial set above.
    EXPECT_EQ(engine::Preferences::GetString("player_name"), "Zoë");
    // Changes stay in memory until someone saves.
    EXPECT_EQ(SavedRecord(), GameData{});
}

}  // namespace
