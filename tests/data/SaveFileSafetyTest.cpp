/*
 * Checks that a save which can't be read, or reads oddly, is never lost. Each test plants a file
 * or injects a fault and then registers a DataManager, which loads, sets the old file aside if
 * needed and writes a record. An unreadable file logs an error and leads to a new record, while a
 * doubtful one logs warnings and is still used. In both cases the old bytes end up under a
 * .damaged name. If even the move fails, nothing is written for the rest of the run.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "DataFixture.h"
#include "data/DataManager.h"
#include "engine/io/BinaryStringStream.h"
#include "engine/io/DataFile.h"
#include "engine/io/HostileFiles.h"
#include "engine/io/IoFaults.h"

namespace {

namespace fs = std::filesystem;
using engine::IoFault;
using engine::IoFaults;
using engine::IoStep;
using engine::LogLevel;

// Reads with a plain stream and not through the engine, so injected faults don't touch the checks
// themselves. A file that can't be opened gives an empty string.
std::string BytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SaveFileSafetyTest : public datatest::DataFixture {
  protected:
    // Faults and reports are held statically and outlive the fixture, so whatever a test leaves
    // behind would reach the next one.
    ~SaveFileSafetyTest() override {
        IoFaults::Clear();
        engine::DataFile::ResetReports();
    }

    DataManager* Register() { return Create<DataManager>("DataManager"); }

    int ErrorsNaming(std::string_view name) const {
        int n = 0;
        for (const auto& line : logs) {
            // The condition counts as 1 or 0, so only errors that contain the name add to the sum.
            n += line.level == LogLevel::Error && line.message.find(name) != std::string::npos;
        }
        return n;
    }
    // Keeps the order of the log, which the test of doubtful records relies on when it compares by
    // index.
    std::vector<std::string> Warnings() const {
        std::vector<std::string> found;
        for (const auto& line : logs) {
            if (line.level == LogLevel::Warning) {
                found.push_back(line.message);
            }
        }
        return found;
    }
    fs::path Aside(std::string_view suffix = ".damaged") const {
        fs::path aside = SavePath();
        // Appends to the file name itself, giving data.dat.damaged; the / operator would make a
        // path inside data.dat.
        aside += suffix;
        return aside;
    }

    // A record of a player well into the game.
    GameData Progress() const {
        GameData record;
        record.coin = 777;
        record.level = 6;
        record.tutorials = {0};
        record.skins = {1, 4};
        return record;
    }
};

TEST_F(SaveFileSafetyTest, ASaveThatCannotBeReadIsMovedAsideWholeBeforeANewRecordIsWritten) {
    const fs::path outside = scratch.Path() / "outside.dat";
    // Written once and compared in every round, so one case that writes through to it fails the
    // test.
    std::ofstream(outside) << "someone else's file";
    for (const iotest::HostileCase& c : iotest::HostileCases()) {
        if (c.kind == iotest::Hostile::Unreadable && !iotest::CanMakeUnreadable()) {
            // Root reads it anyway; the case below through the seam stands for it.
            std::cout << "[ SKIPPED  ] " << c.name << ": running as root\n";
            continue;
        }
        SCOPED_TRACE(c.name);
        Restart();
        logs.clear();
        // A copy left from the previous case would push this one to .damaged-2, so each round
        // starts with an empty folder and an empty log.
        fs::remove_all(dataDir);
        engine::DataDirectory::Ensure();
        iotest::Plant(c.kind, SavePath(), outside);

        DataManager* data = Register();
        EXPECT_EQ(ErrorsNaming(SavePath().string()), 1);
        EXPECT_EQ(data->gameData, GameData{}) << "a first run's record";
        EXPECT_EQ(SavedRecord(), GameData{});
        // symlink_status doesn't follow links, so a link that still leads to a regular file fails
        // here.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(SavePath())));
        // Whatever it was, it is kept as it was, under the new name.
        EXPECT_TRUE(fs::exists(fs::symlink_status(Aside())));
        EXPECT_FALSE(fs::exists(fs::symlink_status(Aside(".damaged-2"))));
        EXPECT_EQ(BytesOf(outside), "someone else's file");
        if (c.kind == iotest::Hostile::Unreadable) {
            // The file was moved with its permissions, so the owner needs read access again before
            // the bytes can be compared.
            fs::permissions(Aside(), fs::perms::owner_read);
            EXPECT_EQ(BytesOf(Aside()), "progress that must survive");
        }
    }
}

TEST_F(SaveFileSafetyTest, AReadErrorOtherThanNoSuchFileNeverLosesTheBytes) {
    for (const int error : {EACCES, EIO, EPERM}) {
        SCOPED_TRACE(error);
        Restart();
        logs.clear();
        fs::remove_all(dataDir);
        WriteSave(Progress());
        // Taken before the fault is set, as the yardstick for the copy set aside.
        const std::string before = BytesOf(SavePath());
        IoFaults::Inject(IoFault::Failure("data.dat", IoStep::Read, error));

        DataManager* data = Register();
        EXPECT_EQ(ErrorsNaming(SavePath().string()), 1);
        EXPECT_EQ(data->gameData, GameData{});
        EXPECT_EQ(BytesOf(Aside()), before);
        // Someone who puts the file back gets the progress back.
        fs::rename(Aside(), SavePath());
        Restart();
        EXPECT_EQ(Register()->gameData, Progress());
    }
}

TEST_F(SaveFileSafetyTest, ASaveThatCanBeNeitherReadNorMovedIsNeverWrittenOver) {
    WriteSave(Progress());
    const std::string before = BytesOf(SavePath());
    IoFaults::Inject(IoFault::Failure("data.dat", IoStep::Read, EACCES));
    // With the rename failing as well, the only copy of the progress stays at the save path, where
    // a normal save would replace it.
    IoFaults::Inject(IoFault::Failure("data.dat", IoStep::Rename, EROFS));

    DataManager* data = Register();
    data->SetCoin(5);
    data->SaveData();
    data->ResetData();
    EXPECT_EQ(BytesOf(SavePath()), before);
    // The two refused writes add no further error with this path, so the log isn't flooded by each
    // save.
    EXPECT_EQ(ErrorsNaming(SavePath().string()), 1);
    EXPECT_TRUE(Logged(LogLevel::Error, "not written this run"));
}

TEST_F(SaveFileSafetyTest, EachDamagedSaveIsKeptUnderANameOfItsOwn) {
    // The folder isn't emptied between rounds, so the copies pile up and each round has to find
    // the next free name.
    for (const std::string suffix : {".damaged", ".damaged-2", ".damaged-3"}) {
        Restart();
        const std::string garbage = "not a save, kept as " + suffix;
        engine::DataDirectory::Ensure();
        // Opening the stream truncates the good record that the previous round's registration left
        // here.
        std::ofstream(SavePath()) << garbage;
        Register();
        EXPECT_EQ(BytesOf(Aside(suffix)), garbage);
    }
    // The first copy is read once more at the end, since a later round could have replaced it.
    EXPECT_EQ(BytesOf(Aside(".damaged")), "not a save, kept as .damaged");
}

// The scramble done by hand (SaveDataTest has the same; the record and key are ASCII).
std::vector<std::uint8_t> SaveOf(std::string_view json) {
    std::string text(json);
    for (std::size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char>(text[i] ^ DataManager::KEY[i % DataManager::KEY.size()]);
    }
    return engine::BinaryStringStream::Write(text);
}

// The fields are pieces of the warning texts, in the order in which the warnings have to appear.
struct DoubtCase {
    const char* name;
    const char* json;
    std::vector<const char*> fields;  // named by the warnings, in order
};

TEST_F(SaveFileSafetyTest, ARecordThatLoadsWithDoubtsIsWarnedAboutAndKeptBeforeTheNextSave) {
    const std::vector<DoubtCase> cases = {
        {"a flipped bit in a name",
         R"({"boin":777,"level":6,"exp":0,"countExp":3,"skins":[1],"hats":[0],"tutorials":[0]})",
         {"'coin' is missing", "'boin' is unknown"}},
        {"negative coins",
         R"({"coin":-777,"level":6,"exp":0,"countExp":3,"skins":[1],"hats":[0],"tutorials":[0]})",
         {"'coin' is -777, below 0"}},
        {"level zero",
         R"({"coin":7,"level":0,"exp":0,"countExp":3,"skins":[1],"hats":[0],"tutorials":[0]})",
         {"'level' is 0, below 1"}},
        {"a negative skin",
         R"({"coin":7,"level":2,"exp":0,"countExp":3,"skins":[1,-4],"hats":[0],"tutorials":[]})",
         {"'skins[1]' is -4, below 0"}},
        {"members missing",
         R"({"coin":7})",
         {"'level' is missing", "'exp' is missing", "'countExp' is missing", "'skins' is missing",
          "'hats' is missing", "'tutorials' is missing"}},
        {"negative counts",
         R"({"coin":7,"level":2,"exp":-1,"countExp":-2,"skins":[1],"hats":[0],"tutorials":[]})",
         {"'exp' is -1, below 0", "'countExp' is -2, below 0"}},
    };
    for (const DoubtCase& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        logs.clear();
        fs::remove_all(dataDir);
        const std::vector<std::uint8_t> file = SaveOf(c.json);
        WriteSave(file);

        DataManager* data = Register();
        const std::vector<std::string> warnings = Warnings();
        // Guards the indexing below. More warnings than listed are allowed, but the listed ones
        // have to come first.
        ASSERT_GE(warnings.size(), c.fields.size());
        for (std::size_t i = 0; i < c.fields.size(); ++i) {
            // Searching backwards from position 0 can match only at the start, so this tests for a
            // prefix.
            EXPECT_EQ(warnings[i].rfind("data.dat: field ", 0), 0u) << warnings[i];
            EXPECT_NE(warnings[i].find(c.fields[i]), std::string::npos) << warnings[i];
        }
        EXPECT_EQ(CountLogs(LogLevel::Error), 0);
        // The record is taken as it reads; the file as it was stays beside the new save.
        EXPECT_EQ(data->gameData, DataManager::DecodeRecord(file));
        // The copy has to match byte for byte, because the new save may lack what the old one
        // held: the 777 under 'boin' survives only there.
        EXPECT_EQ(ReadBytes(Aside()), file);
        EXPECT_EQ(SavedRecord(), data->gameData);
    }
}

TEST_F(SaveFileSafetyTest, AGoodRecordLoadsWithoutAWordOrACopy) {
    WriteSave(Progress());
    DataManager* data = Register();
    EXPECT_EQ(data->gameData, Progress());
    EXPECT_TRUE(Warnings().empty());
    // A copy for each good load would bury the ones that matter, so a clean record leaves none.
    EXPECT_FALSE(fs::exists(Aside()));
}

}  // namespace
