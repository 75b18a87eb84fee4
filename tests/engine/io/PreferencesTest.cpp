/*
 * Checks a static key-value store kept in prefs.json: typed values, deletions, failed writes,
 * damaged files, tracing and a separate store per data directory. A typical test sets values,
 * calls Reset to drop what is held in memory, then reads again, so that the answer has to come
 * from disk. WritePrefsFile goes the other way and plants a file for the store to find. Loading is
 * lazy: a damaged file is reported by the first query after Reset, so log recorders are set up
 * just before that query. An injected crash hits the next write and is then spent.
 */
#include "engine/io/Preferences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "HostileFiles.h"
#include "IoTestSupport.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataDirectory.h"
#include "engine/io/IoFaults.h"
#include "engine/io/Json.h"

namespace {

using engine::AtomicFile;
using engine::Preferences;

class PreferencesTest : public iotest::DataDirTest {
  protected:
    std::filesystem::path PrefsFile() const { return dataDir / "prefs.json"; }

    // Puts a hand-written prefs file in place and makes the store read it.
    void WritePrefsFile(std::string_view text) {
        engine::DataDirectory::Ensure();
        AtomicFile::Write(PrefsFile(), text);
        // Reset has to come after the write: values loaded earlier would otherwise go on answering
        // in place of the planted text.
        Preferences::Reset();
    }
};

TEST_F(PreferencesTest, ValuesAndTheirTypesComeBackFromDisk) {
    Preferences::SetInt("total_video_watched", 12);
    Preferences::SetInt("Hat", -3);
    Preferences::SetFloat("volume", 2.0f);  // a whole number, still a float
    Preferences::SetFloat("speed", 0.1f);
    Preferences::SetString("player_name", "Zoë \xF0\x9F\x98\x80");
    Preferences::SetString("empty", "");

    // Without this the getters below could answer from memory and prove nothing about the file.
    Preferences::Reset();
    EXPECT_EQ(Preferences::GetInt("total_video_watched"), 12);
    EXPECT_EQ(Preferences::GetInt("Hat"), -3);
    EXPECT_EQ(Preferences::GetFloat("volume"), 2.0f);
    // Exact equality is meant: 0.1 has no exact binary form, so the text in the file must carry
    // enough digits to give back the very same float.
    EXPECT_EQ(Preferences::GetFloat("speed"), 0.1f);
    EXPECT_EQ(Preferences::GetString("player_name"), "Zoë \xF0\x9F\x98\x80");
    EXPECT_TRUE(Preferences::HasKey("empty"));
    // A stored empty string counts as a value, so the fallback must not replace it.
    EXPECT_EQ(Preferences::GetString("empty", "fallback"), "");
    // The float stays a float after the trip through the file.
    EXPECT_EQ(Preferences::GetInt("volume", 77), 77);

    // Parses the file without going through the store, to pin the JSON types on disk: 2.0f must be
    // written as a float, or it would load as an int next time.
    const nlohmann::json file = engine::Json::ReadFile(PrefsFile());
    EXPECT_TRUE(file["total_video_watched"].is_number_integer());
    EXPECT_TRUE(file["volume"].is_number_float());
    EXPECT_TRUE(file["player_name"].is_string());
}

TEST_F(PreferencesTest, AnotherTypeOrAnAbsentKeyGivesTheDefault) {
    WritePrefsFile(R"({"int": 5, "float": 5.5, "whole_float": 5.0, "string": "5", "bool": true,
                      "huge": 9999999999, "negative_huge": -9999999999, "list": [5]})");
    // What the three getters must return for one key. The defaults passed below (-1, -1.0f,
    // "none") match no stored value, so a default in a row means that getter refused the type.
    // There is no conversion between numbers either: 5 is not readable as a float, nor 5.0 as an
    // int.
    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        std::string asString;
    };
    // The huge values lie outside int's range of about ±2147483647 and must give the default, not
    // a wrapped number: 9999999999 cut to 32 bits would be 1410065407.
    const std::vector<Case> cases = {
        {"int", 5, -1.0f, "none"},
        {"float", -1, 5.5f, "none"},
        {"whole_float", -1, 5.0f, "none"},
        {"string", -1, -1.0f, "5"},
        {"bool", -1, -1.0f, "none"},
        {"huge", -1, -1.0f, "none"},
        {"negative_huge", -1, -1.0f, "none"},
        {"list", -1, -1.0f, "none"},
        {"absent", -1, -1.0f, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Preferences::GetInt(c.key, -1), c.asInt);
        EXPECT_EQ(Preferences::GetFloat(c.key, -1.0f), c.asFloat);
        EXPECT_EQ(Preferences::GetString(c.key, "none"), c.asString);
        // HasKey ignores the type, so even the bool and the list are present. The std::string
        // makes this a comparison of text; two const char pointers would compare addresses.
        EXPECT_EQ(Preferences::HasKey(c.key), std::string(c.key) != "absent");
    }
    EXPECT_EQ(Preferences::GetInt("absent"), 0);
    EXPECT_EQ(Preferences::GetFloat("absent"), 0.0f);
    EXPECT_EQ(Preferences::GetString("absent"), "");
}

TEST_F(PreferencesTest, ACrashAtAnyPointOfAWriteKeepsTheEarlierValues) {
    Preferences::SetInt("Skin", 4);
    Preferences::SetString("player_name", "Bob");
    const std::string before = *AtomicFile::ReadAll(PrefsFile());
    // The file the interrupted change would have written, to know how far a crash can get.
    Preferences::SetInt("Skin", 5);
    const std::size_t newSize = AtomicFile::ReadAll(PrefsFile())->size();
    // Goes back to the first value and requires the same bytes as before, so a difference found in
    // the loop can come only from a crashed write.
    Preferences::SetInt("Skin", 4);
    ASSERT_EQ(*AtomicFile::ReadAll(PrefsFile()), before);

    // The upper bound is included on purpose: even with all newSize bytes of the new text written,
    // the crash comes before the old file is replaced.
    for (std::size_t crashAfter = 0; crashAfter <= newSize; ++crashAfter) {
        SCOPED_TRACE(crashAfter);
        engine::IoFaults::Inject(engine::IoFault::Crash("", crashAfter));
        Preferences::SetInt("Skin", 5);
        EXPECT_EQ(*AtomicFile::ReadAll(PrefsFile()), before);
        // Needed for the checks below as well: after a failed write the store still holds 5 in
        // memory, and only a fresh load shows the 4 on disk.
        Preferences::Reset();  // the next run starts from the file
        EXPECT_EQ(Preferences::GetInt("Skin"), 4);
        EXPECT_EQ(Preferences::GetString("player_name"), "Bob");
    }

    // The partial temporary does not stand in the way of the next write.
    ASSERT_TRUE(std::filesystem::exists(AtomicFile::TemporaryOf(PrefsFile())));
    Preferences::SetInt("Skin", 6);
    Preferences::Reset();
    EXPECT_EQ(Preferences::GetInt("Skin"), 6);
    EXPECT_EQ(Preferences::GetString("player_name"), "Bob");
    EXPECT_FALSE(std::filesystem::exists(AtomicFile::TemporaryOf(PrefsFile())));
}

TEST_F(PreferencesTest, SaveWritesWhatAFailedWriteLeftBehind) {
    Preferences::SetInt("rate_us", 0);
    // The fault is used up by the SetInt that follows, which is why Save further down succeeds
    // without clearing it.
    engine::IoFaults::Inject(engine::IoFault::Crash("", 3));
    Preferences::SetInt("rate_us", 1);
    EXPECT_EQ(Preferences::GetInt("rate_us"), 1);  // the run goes on with the new value

    // No value changes between the failed write and this call, so Save must know by itself that
    // memory is ahead of the file. The Reset after it makes the last check read from disk.
    Preferences::Save();
    Preferences::Reset();
    EXPECT_EQ(Preferences::GetInt("rate_us"), 1);
}

TEST_F(PreferencesTest, ADamagedFileIsLoggedKeptAsideAndTheStoreStartsEmpty) {
    const std::vector<std::string> damaged = {
        "{\"Skin\": 3",          // cut short
        "",                      // empty
        "[1, 2]",                // JSON, but not an object
        "\x89PNG\r\n\x1a\n",     // not text at all
        "{\"name\": \"\xFF\"}",  // invalid UTF-8
    };
    // Each damaged file is kept under a name of its own: none replaces an earlier one.
    const std::vector<std::string> asideNames = {".damaged", ".damaged-2", ".damaged-3",
                                                 ".damaged-4", ".damaged-5"};
    // The directory is not emptied between rounds, so the names kept aside pile up: round 0 leaves
    // prefs.json.damaged, round 1 prefs.json.damaged-2, and so on.
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        const std::string& content = damaged[i];
        SCOPED_TRACE(content);
        WritePrefsFile(content);
        iotest::LogRecorder log;

        // First query after the Reset, so this is where the file is loaded, moved aside and
        // logged. The cut-off "Skin": 3 must not be salvaged.
        EXPECT_FALSE(Preferences::HasKey("Skin"));
        EXPECT_EQ(Preferences::GetInt("Skin", 9), 9);

        const auto errors = log.At(engine::LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(PrefsFile().string()), std::string::npos) << errors[0];
        std::filesystem::path kept = PrefsFile();
        // += adds to the file name itself, while /= would make the suffix a file inside a folder
        // called prefs.json.
        kept += asideNames[i];
        EXPECT_NE(errors[0].find(kept.string()), std::string::npos) << errors[0];
        // ReadAll gives an optional, so a missing copy fails the comparison instead of being
        // dereferenced. The bytes must be kept unaltered.
        EXPECT_EQ(AtomicFile::ReadAll(kept), content);
        EXPECT_FALSE(std::filesystem::exists(PrefsFile()));

        Preferences::SetInt("Skin", 2);
        Preferences::Reset();
        EXPECT_EQ(Preferences::GetInt("Skin"), 2);
        // Still the one error from the first load: the file written after the damage loads without
        // complaint.
        EXPECT_EQ(log.At(engine::LogLevel::Error).size(), 1u);
    }
}

TEST_F(PreferencesTest, AFileThatCannotBeReadOrIsTooDeepIsMovedAsideAndTheStoreStartsEmpty) {
    const std::filesystem::path outside = scratch.Path() / "outside.json";
    // The unnamed stream closes at the end of this statement, so the text is on disk before a case
    // can link to it. The 8 would show up if the store read through such a link.
    std::ofstream(outside) << R"({"Skin": 8})";
    const std::vector<iotest::HostileCase>& cases = iotest::HostileCases();
    // Deep enough to bring down a parser or a walk over the value that recurses.
    const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
    for (const iotest::HostileCase& c : cases) {
        // Root reads files whatever their permission bits say, so this case cannot be set up
        // there.
        if (c.kind == iotest::Hostile::Unreadable && !iotest::CanMakeUnreadable()) {
            std::cout << "[ SKIPPED  ] " << c.name << ": running as root\n";
            continue;
        }
        SCOPED_TRACE(c.name);
        // Starting from an empty directory makes the name kept aside plain ".damaged" in each
        // case, without a number.
        std::filesystem::remove_all(dataDir);
        engine::DataDirectory::Ensure();
        iotest::Plant(c.kind, PrefsFile(), outside);
        Preferences::Reset();
        iotest::LogRecorder log;

        EXPECT_FALSE(Preferences::HasKey("Skin"));
        ASSERT_EQ(log.At(engine::LogLevel::Error).size(), 1u);
        EXPECT_NE(log.At(engine::LogLevel::Error)[0].find(PrefsFile().string()), std::string::npos);
        std::filesystem::path kept = PrefsFile();
        kept += ".damaged";
        // symlink_status looks at the entry itself, so a link that was moved aside counts even if
        // its target does not exist.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(kept)));

        Preferences::SetInt("Skin", 2);
        // The new file must be a regular one in place of whatever was planted; writing through a
        // link would have changed outside.json, which the next check rules out.
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(PrefsFile())));
        EXPECT_EQ(AtomicFile::ReadAll(outside), R"({"Skin": 8})");
    }
    // The brackets balance, so this is valid JSON and only the depth limit can refuse it; the
    // message checked below tells that apart from a syntax error.
    WritePrefsFile("{\"Skin\": " + deep + "}");
    iotest::LogRecorder log;
    EXPECT_FALSE(Preferences::HasKey("Skin"));
    ASSERT_EQ(log.At(engine::LogLevel::Error).size(), 1u);
    EXPECT_NE(log.At(engine::LogLevel::Error)[0].find("nested deeper than"), std::string::npos);
}

TEST_F(PreferencesTest, EveryChangeIsTracedWithKeyAndTypedValue) {
    // Set before the recorder exists, so "kept" shows up only when DeleteAll removes it.
    Preferences::SetInt("kept", 1);
    iotest::TraceRecorder trace("pref");

    Preferences::SetInt("Skin", 3);
    Preferences::SetFloat("zoom", 1.5f);
    Preferences::SetString("player_name", "Ann");
    Preferences::DeleteKey("zoom");
    Preferences::DeleteKey("never_set");  // no change, no line
    Preferences::DeleteAll();

    // Four lines come from the single calls and three from DeleteAll, with null standing for a
    // removal. DeleteAll goes in byte order of the keys, not in the order they were set: 'S' sorts
    // before 'k', and 'k' before 'p'.
    const std::vector<nlohmann::ordered_json> expected = {
        {{"key", "Skin"}, {"value", 3}},
        {{"key", "zoom"}, {"value", 1.5}},
        {{"key", "player_name"}, {"value", "Ann"}},
        {{"key", "zoom"}, {"value", nullptr}},
        {{"key", "Skin"}, {"value", nullptr}},
        {{"key", "kept"}, {"value", nullptr}},
        {{"key", "player_name"}, {"value", nullptr}},
    };
    ASSERT_EQ(trace.lines.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(trace.lines[i]["key"], expected[i]["key"]);
        EXPECT_EQ(trace.lines[i]["value"], expected[i]["value"]);
        // The JSON library finds 3 and 3.0 equal, so the type needs a check of its own.
        EXPECT_EQ(trace.lines[i]["value"].type(), expected[i]["value"].type());
        EXPECT_TRUE(trace.lines[i].contains("frame"));
    }
}

TEST_F(PreferencesTest, DeletionsReachTheFile) {
    Preferences::SetInt("a", 1);
    Preferences::SetInt("b", 2);
    Preferences::SetInt("c", 3);
    Preferences::DeleteKey("b");
    Preferences::Reset();
    EXPECT_TRUE(Preferences::HasKey("a"));
    EXPECT_FALSE(Preferences::HasKey("b"));
    EXPECT_EQ(Preferences::GetInt("b", -1), -1);

    Preferences::DeleteAll();
    Preferences::Reset();
    EXPECT_FALSE(Preferences::HasKey("a"));
    EXPECT_FALSE(Preferences::HasKey("c"));
}

TEST_F(PreferencesTest, ReadingCreatesNothing) {
    EXPECT_EQ(Preferences::GetInt("Skin", 1), 1);
    EXPECT_FALSE(Preferences::HasKey("Skin"));
    // Deleting what is not there and saving with nothing changed must not even create the data
    // directory.
    Preferences::DeleteKey("Skin");
    Preferences::DeleteAll();
    Preferences::Save();
    EXPECT_FALSE(std::filesystem::exists(dataDir));

    Preferences::SetInt("Skin", 2);
    EXPECT_TRUE(std::filesystem::exists(PrefsFile()));
}

TEST_F(PreferencesTest, EachDataDirectoryHasItsOwnStore) {
    Preferences::SetInt("Skin", 1);
    const std::filesystem::path other = scratch.Path() / "other";
    engine::DataDirectory::Set(other);
    // There is no Reset here: changing the directory is enough to switch stores.
    EXPECT_FALSE(Preferences::HasKey("Skin"));
    Preferences::SetInt("Skin", 2);

    engine::DataDirectory::Set(dataDir);
    EXPECT_EQ(Preferences::GetInt("Skin"), 1);
    engine::DataDirectory::Set(other);
    EXPECT_EQ(Preferences::GetInt("Skin"), 2);
}

// JSON has no way to write NaN or infinity, and its text must be UTF-8; "\xC3" is a lead byte with
// nothing after it. The refusal has to come before anything is stored, so neither a key nor the
// directory may appear.
TEST_F(PreferencesTest, ValuesTheFileCannotHoldAreRefused) {
    EXPECT_THROW(Preferences::SetFloat("f", std::nanf("")), std::invalid_argument);
    EXPECT_THROW(Preferences::SetFloat("f", std::numeric_limits<float>::infinity()),
                 std::invalid_argument);
    EXPECT_THROW(Preferences::SetString("s", "\xC3"), std::invalid_argument);
    EXPECT_THROW(Preferences::SetInt("\xFF", 1), std::invalid_argument);
    EXPECT_FALSE(Preferences::HasKey("f"));
    EXPECT_FALSE(Preferences::HasKey("s"));
    EXPECT_FALSE(std::filesystem::exists(dataDir));
}

}  // namespace
