// The kill test: the real game killed a few dozen times while it saves every frame, and the
// checks that judge what it leaves, shown to catch each way a save can be lost.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/crash/KillRun.h"
#include "data/DataManager.h"
#include "engine/io/AtomicFile.h"
#include "support/Scratch.h"

namespace {

namespace fs = std::filesystem;
using crash_test::Expected;

// The fixture tests start from a data folder whose record and preferences both hold this count,
// leave the files alone or damage them, and hand the folder to CheckSavedFiles or CheckRestart to
// see which problems come back. The other two tests need no prepared folder: one feeds
// LastAcknowledged a hand-written log, and the other lets RunKills drive the whole cycle. The
// literals 4 and 7 and the text "acknowledged 5" in the damage table are chosen around this value
// and must change with it.
constexpr std::int64_t ACKNOWLEDGED = 5;

void WriteRecord(const fs::path& file, int coins) {
    GameData record;
    record.coin = coins;
    engine::AtomicFile::Write(file, DataManager::EncodeRecord(record));
}

void WritePrefs(const fs::path& file, int stress) {
    engine::AtomicFile::Write(
        file, "{\"player_name\": \"Rookie\", \"save_stress\": " + std::to_string(stress) + "}\n");
}

// Halving keeps the start of the file intact, so the result looks like a write that stopped midway
// rather than an empty or missing file.
void Cut(const fs::path& file) {
    fs::resize_file(file, fs::file_size(file) / 2);
}

class SavedFilesTest : public ::testing::Test {
  protected:
    // Must also work when called by hand after the folder was removed, as the damage table does.
    void SetUp() override {
        fs::create_directories(Data());
        WriteRecord(Data() / "data.dat", ACKNOWLEDGED);
        WritePrefs(Data() / "prefs.json", ACKNOWLEDGED);
    }

    fs::path Data() const { return scratch.Path() / "data"; }

    // Accepts 5 or 6 in both files and does not allow either to be missing, so 4 and 7 are the
    // nearest counts that must be reported.
    std::vector<std::string> Problems() const {
        const Expected expected{ACKNOWLEDGED, ACKNOWLEDGED + 1, false};
        return crash_test::CheckSavedFiles(Data(), expected, expected).problems;
    }

    testing_support::ScratchHome scratch;
};

TEST_F(SavedFilesTest, FilesAtTheAcknowledgedCountOrTheNextPass) {
    EXPECT_EQ(Problems(), std::vector<std::string>{});
    // Killed after both writes of the next round, before it was acknowledged.
    WriteRecord(Data() / "data.dat", ACKNOWLEDGED + 1);
    WritePrefs(Data() / "prefs.json", ACKNOWLEDGED + 1);
    EXPECT_EQ(Problems(), std::vector<std::string>{});
}

TEST_F(SavedFilesTest, EveryWayOfLosingASaveIsReported) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing; they get
        // the data folder as their argument.
        void (*damage)(const fs::path& data);
        const char* reported;
    };
    const Case cases[] = {
        {"a torn record", [](const fs::path& data) { Cut(data / "data.dat"); },
         "the record does not load"},
        {"torn preferences", [](const fs::path& data) { Cut(data / "prefs.json"); },
         "loading the preferences"},
        {"an older record", [](const fs::path& data) { WriteRecord(data / "data.dat", 4); },
         "older than the acknowledged 5"},
        {"older preferences", [](const fs::path& data) { WritePrefs(data / "prefs.json", 4); },
         "the stress preference holds 4"},
        {"a count never saved", [](const fs::path& data) { WriteRecord(data / "data.dat", 7); },
         "never saved"},
        {"no record", [](const fs::path& data) { fs::remove(data / "data.dat"); },
         "the record's coin count is missing"},
        {"a file put aside",
         [](const fs::path& data) { std::ofstream(data / "data.dat.damaged") << "x"; },
         "data.dat.damaged was put aside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs whole files again. In the first round this only rewrites what the
        // framework's own SetUp call made.
        SetUp();
        c.damage(Data());
        const std::vector<std::string> problems = Problems();
        // One kind of damage may raise several problems, so it is enough that one of them has the
        // expected text.
        EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [&c](const std::string& problem) {
            return problem.find(c.reported) != std::string::npos;
        })) << ::testing::PrintToString(problems);
        // SetUp rewrites just the two regular files, so an extra one such as data.dat.damaged
        // would leak into a case added after it.
        fs::remove_all(Data());
    }
}

TEST_F(SavedFilesTest, NothingIsMissingBeforeTheFirstSave) {
    // The folder itself goes too, not only the files in it, as before a game's very first start.
    fs::remove_all(Data());
    const Expected nothingYet{0, 1, true};
    EXPECT_EQ(crash_test::CheckSavedFiles(Data(), nothingYet, nothingYet).problems,
              std::vector<std::string>{});
}

TEST(KillRunTest, OnlyWholeAcknowledgementsCount) {
    testing_support::ScratchDir scratch;
    const fs::path errors = scratch.Path() / "stderr";
    // The file does not exist yet, which must read as no acknowledgement rather than as an error.
    EXPECT_EQ(crash_test::LastAcknowledged(errors), std::nullopt);
    // The kill cut the last line: 13 may not have been saved when it was being printed.
    std::ofstream(errors) << "save_stress 11\n[warning] something else\nsave_stress 12\nsave_st";
    EXPECT_EQ(crash_test::LastAcknowledged(errors), 12);
}

TEST_F(SavedFilesTest, TheRestartReportsWhatItFoundDamaged) {
    Cut(Data() / "prefs.json");
    // Only the preferences are cut and the record still holds 5, so the first problem has to name
    // prefs.json.
    const std::vector<std::string> problems =
        crash_test::CheckRestart(SA_PROGRAM, Data(), scratch.Path(), ACKNOWLEDGED);
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems[0].find("prefs.json"), std::string::npos) << problems[0];
}

TEST_F(SavedFilesTest, TheRestartKeepsTheCoinsOnDisk) {
    EXPECT_EQ(crash_test::CheckRestart(SA_PROGRAM, Data(), scratch.Path(), ACKNOWLEDGED),
              std::vector<std::string>{});
    // The counter-check: the first restart left 5 on disk, so asking for 6 must fail. Without it,
    // a CheckRestart that ignored the coins would pass.
    EXPECT_NE(crash_test::CheckRestart(SA_PROGRAM, Data(), scratch.Path(), ACKNOWLEDGED + 1),
              std::vector<std::string>{});
}

TEST(KillRunTest, NothingIsLostWhenTheGameIsKilledWhileSaving) {
    testing_support::ScratchHome scratch;
    crash_test::KillRunOptions options;
    options.program = SA_PROGRAM;
    options.work = scratch.Path() / "kills";
    // About half the kills are meant to land in the start-up, which leaves around 12 for the
    // stress phase.
    options.kills = 24;
    options.seed = 18;
    const crash_test::KillRunReport report = crash_test::RunKills(options);
    EXPECT_EQ(report.kills, options.kills);
    EXPECT_EQ(report.losses, 0) << ::testing::PrintToString(report.problems);
    // The kills did fall while the stress was saving, not only in the start-up.
    EXPECT_GT(report.acknowledged, 0);
}

}  // namespace
