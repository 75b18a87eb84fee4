// The player's name as the game keeps it: whatever reaches the store, from the name field or
// from a preference file edited by hand, is cut to what the name tag holds and cleaned of
// control characters and broken UTF-8.

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "DataFixture.h"
#include "data/DataManager.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataDirectory.h"
#include "engine/io/Preferences.h"

namespace {

struct NameCase {
    const char* what;
    std::string given;
    std::string kept;
};

const NameCase CASES[] = {
    {"as typed", "Zoë 名前 \xF0\x9F\x99\x82", "Zoë 名前 \xF0\x9F\x99\x82"},
    {"empty", "", ""},
    {"twelve characters", "Player98340!", "Player98340!"},
    {"too long", "Maximilian the Bold", "Maximilian t"},
    {"too long in a script of three bytes", "名前名前名前名前名前名前名前",
     "名前名前名前名前名前名前"},
    {"control characters", "\x1B[31mRed\x07\n", "[31mRed"},
    {"C1 controls",
     "A\xC2\x80"
     "B\xC2\x9F",
     "AB"},
};

class CharacterNameTest : public datatest::DataFixture {
  protected:
    DataManager* data = Create<DataManager>("DataManager");
};

TEST_F(CharacterNameTest, ANameIsStoredCutAndCleaned) {
    for (const NameCase& c : CASES) {
        SCOPED_TRACE(c.what);
        data->SetCharacterName(c.given);
        EXPECT_EQ(engine::Preferences::GetString("player_name"), c.kept) << "in the store";
        EXPECT_EQ(data->CharacterName(), c.kept);
    }
}

TEST_F(CharacterNameTest, BrokenUtf8IsDroppedRatherThanRefused) {
    data->SetCharacterName(
        "Jo\xFF\xC3"
        "e\xE2\x82");
    EXPECT_EQ(data->CharacterName(), "Joe");
}

TEST_F(CharacterNameTest, ANameEditedByHandInThePreferenceFileIsCleanedWhenRead) {
    for (const NameCase& c : CASES) {
        SCOPED_TRACE(c.what);
        const nlohmann::json file{{"player_name", c.given}};
        engine::DataDirectory::Ensure();
        engine::AtomicFile::Write(engine::Preferences::FilePath(), file.dump());
        engine::Preferences::Reset();
        EXPECT_EQ(data->CharacterName(), c.kept);
    }
}

}  // namespace
