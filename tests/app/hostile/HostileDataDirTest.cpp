// The real program started on a data directory in which the files it reads are things no game
// wrote: directories, links to files elsewhere or to /dev/zero, FIFOs, unreadable files, text
// nested a hundred thousand levels deep, a hundred megabytes of garbage. Each start must run
// its few seconds and exit as usual, with one error for each such file, keep the progress it
// could read, and leave everything a link points to as it was. A start that hangs is killed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "ProgramRun.h"
#include "data/DataManager.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/BinaryStringStream.h"
#include "engine/io/HostileFiles.h"
#include "support/Scratch.h"

namespace {

namespace fs = std::filesystem;

// The files of the data directory a start reads. The first three answer for themselves here:
// exactly one error each. The remote configuration's cache belongs to the network code, which
// says more or less, but not once a frame.
struct ReadFile {
    const char* name;
    bool oneError;
};
const std::vector<ReadFile> READ_FILES = {
    {"data.dat", true}, {"prefs.json", true}, {"device_id", true}, {"remote_config.json", false}};

// A start runs this long on the virtual clock, and is killed when it takes this much longer
// in wall time than a start on good files did.
const char* const RUN_SECONDS = "3";
constexpr double SLOWER_BY_AT_MOST = 2.0;

std::string Scrambled(std::string text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char>(text[i] ^ DataManager::KEY[i % DataManager::KEY.size()]);
    }
    return text;
}

std::string Bytes(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

// Text nested deeper than anything walks safely, in the form each file keeps its text.
std::string DeeplyNested(std::string_view file) {
    const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
    if (file == "data.dat") {
        return Bytes(engine::BinaryStringStream::Write(Scrambled(deep)));
    }
    if (file == "ads_inhouse_data.dat") {
        return Bytes(engine::BinaryStringStream::Write(deep));
    }
    return deep;
}

GameData Progress() {
    GameData record;
    record.coin = 777;
    record.level = 6;
    record.skins = {1, 4};
    record.tutorials = {0};
    return record;
}

const char* const PREFS = R"({"Skin": 4, "player_name": "Keeper"})";

// A hostile kind of file, or the deeply nested one, which depends on the file.
struct Kind {
    const char* name;
    std::function<void(const fs::path& file, const fs::path& outside)> plant;
    bool needsAnOrdinaryUser = false;
};

// Test names say the kind; the default would print the bytes of the functions.
void PrintTo(const Kind& kind, std::ostream* out) {
    *out << kind.name;
}

std::vector<Kind> Kinds() {
    std::vector<Kind> kinds;
    for (const iotest::HostileCase& c : iotest::HostileCases()) {
        kinds.push_back({c.name,
                         [kind = c.kind](const fs::path& file, const fs::path& outside) {
                             iotest::Plant(kind, file, outside);
                         },
                         c.kind == iotest::Hostile::Unreadable});
    }
    kinds.push_back({"DeeplyNested", [](const fs::path& file, const fs::path&) {
                         std::ofstream(file, std::ios::binary)
                             << DeeplyNested(file.filename().string());
                     }});
    return kinds;
}

class HostileDataDirTest : public ::testing::TestWithParam<Kind> {
  protected:
    fs::path Data() const { return scratch.Path() / "data"; }
    fs::path File(std::string_view name) const { return Data() / name; }

    // The player's progress as an earlier run left it.
    void WriteProgress() {
        fs::create_directories(Data());
        engine::AtomicFile::Write(File("data.dat"), DataManager::EncodeRecord(Progress()));
        engine::AtomicFile::Write(File("prefs.json"), PREFS);
    }

    // A file outside the data directory that links point to; nothing may change it.
    fs::path Outside(std::string_view name) {
        const fs::path outside = scratch.Path() / "elsewhere" / name;
        fs::create_directories(outside.parent_path());
        std::ofstream(outside) << "not the game's: " << name;
        return outside;
    }

    hostiletest::Run Start(const std::string& name, double limit) {
        return hostiletest::RunWithin({"--headless", "--seed", "7", "--max-seconds", RUN_SECONDS,
                                       "--data-dir", Data().string()},
                                      scratch.Path() / (name + ".stderr"), limit);
    }

    // How long a start on good files takes here, in this build, on this machine today.
    double Baseline() {
        WriteProgress();
        const hostiletest::Run run = Start("baseline", 60.0);
        EXPECT_EQ(run.code, 0) << run.stderrText;
        fs::remove_all(Data());
        return run.seconds;
    }

    // The lines of standard error (warnings and errors) about `name`: by its path, or by its
    // name alone as the save's own messages say it.
    int Mentions(const hostiletest::Run& run, std::string_view name) const {
        const std::string byPath = File(name).string() + ":";
        const std::string byName = fmt::format("] {}:", name);
        int n = 0;
        std::size_t at = 0;
        for (std::size_t end; (end = run.stderrText.find('\n', at)) != std::string::npos;
             at = end + 1) {
            const std::string_view line(run.stderrText.data() + at, end - at);
            n += line.find(byPath) != std::string_view::npos ||
                 line.find(byName) != std::string_view::npos;
        }
        return n;
    }

    void ExpectOneErrorEach(const hostiletest::Run& run, const std::vector<ReadFile>& files) {
        for (const ReadFile& file : files) {
            SCOPED_TRACE(file.name);
            if (file.oneError) {
                EXPECT_EQ(Mentions(run, file.name), 1) << run.stderrText;
            } else {
                EXPECT_GE(Mentions(run, file.name), 1) << run.stderrText;
                EXPECT_LE(Mentions(run, file.name), 3) << "not one per frame: " << run.stderrText;
            }
        }
    }

    void ExpectOutsideUntouched(const std::vector<fs::path>& outside) {
        for (const fs::path& file : outside) {
            EXPECT_EQ(testing_support::ReadAll(file),
                      "not the game's: " + file.filename().string());
        }
    }

    testing_support::ScratchHome scratch;
};

TEST_P(HostileDataDirTest, EveryOtherFileHostileTheSaveIsKept) {
    const Kind& kind = GetParam();
    if (kind.needsAnOrdinaryUser && !iotest::CanMakeUnreadable()) {
        GTEST_SKIP() << "running as root, who reads a file of mode 000; the in-process tests "
                        "fail such reads through the file layer's seam instead";
    }
    const double limit = Baseline() + SLOWER_BY_AT_MOST;
    WriteProgress();
    std::vector<fs::path> outside;
    std::vector<ReadFile> hostile(READ_FILES.begin() + 1, READ_FILES.end());
    for (const ReadFile& file : hostile) {
        fs::remove(File(file.name));
        outside.push_back(Outside(file.name));
        kind.plant(File(file.name), outside.back());
    }

    const hostiletest::Run run = Start("hostile", limit);
    ASSERT_FALSE(run.killed) << "still running after " << limit << " s";
    EXPECT_EQ(run.code, 0) << run.stderrText;
    ExpectOneErrorEach(run, hostile);
    ExpectOutsideUntouched(outside);
    const std::string save = testing_support::ReadAll(File("data.dat"));
    const GameData kept =
        DataManager::DecodeRecord(std::vector<std::uint8_t>(save.begin(), save.end()));
    EXPECT_EQ(kept.coin, 777);
    EXPECT_EQ(kept.level, 6);
    EXPECT_EQ(kept.skins, Progress().skins);
    for (const char* name : {"prefs.json", "device_id"}) {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(File(name)))) << name;
    }
}

TEST_P(HostileDataDirTest, AHostileSaveLeavesThePreferencesAndIsKeptAside) {
    const Kind& kind = GetParam();
    if (kind.needsAnOrdinaryUser && !iotest::CanMakeUnreadable()) {
        GTEST_SKIP() << "running as root, who reads a file of mode 000; the in-process tests "
                        "fail such reads through the file layer's seam instead";
    }
    const double limit = Baseline() + SLOWER_BY_AT_MOST;
    WriteProgress();
    fs::remove(File("data.dat"));
    const fs::path outside = Outside("data.dat");
    kind.plant(File("data.dat"), outside);

    const hostiletest::Run run = Start("hostile", limit);
    ASSERT_FALSE(run.killed) << "still running after " << limit << " s";
    EXPECT_EQ(run.code, 0) << run.stderrText;
    ExpectOneErrorEach(run, {READ_FILES.front()});
    ExpectOutsideUntouched({outside});
    EXPECT_TRUE(fs::exists(fs::symlink_status(File("data.dat.damaged"))));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(File("data.dat"))));
    const nlohmann::json prefs =
        nlohmann::json::parse(testing_support::ReadAll(File("prefs.json")));
    EXPECT_EQ(prefs.value("player_name", ""), "Keeper");
    EXPECT_EQ(prefs.value("Skin", 0), 4);
}

INSTANTIATE_TEST_SUITE_P(Kinds, HostileDataDirTest, ::testing::ValuesIn(Kinds()),
                         [](const auto& test) { return std::string(test.param.name); });

// Links planted at every temporary name the game writes through: the saves, the caches, the
// device identifier and the copy of a doubtful record.
TEST(TemporaryLinkTest, NoWriteGoesThroughALinkAtATemporaryName) {
    testing_support::ScratchHome scratch;
    const fs::path data = scratch.Path() / "data";
    fs::create_directories(data);
    // A record with a flipped bit: it loads, and a copy of it is kept aside.
    const std::string flipped =
        R"({"boin":777,"level":6,"exp":0,"countExp":3,"skins":[1,4],"hats":[0],"tutorials":[0]})";
    engine::AtomicFile::Write(data / "data.dat",
                              engine::BinaryStringStream::Write(Scrambled(flipped)));
    std::vector<fs::path> outside;
    for (const char* name : {"data.dat.tmp", "prefs.json.tmp", "remote_config.json.tmp",
                             "device_id.tmp", "data.dat.damaged.tmp"}) {
        outside.push_back(scratch.Path() / "elsewhere" / name);
        fs::create_directories(outside.back().parent_path());
        std::ofstream(outside.back()) << "not the game's: " << name;
        fs::create_symlink(outside.back(), data / name);
    }

    const hostiletest::Run run = hostiletest::RunWithin(
        {"--headless", "--seed", "7", "--max-seconds", RUN_SECONDS, "--data-dir", data.string()},
        scratch.Path() / "run.stderr", 60.0);
    ASSERT_FALSE(run.killed);
    EXPECT_EQ(run.code, 0) << run.stderrText;
    for (const fs::path& file : outside) {
        EXPECT_EQ(testing_support::ReadAll(file), "not the game's: " + file.filename().string());
    }
    for (const char* name : {"data.dat", "data.dat.damaged", "prefs.json", "device_id"}) {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data / name))) << name;
    }
    EXPECT_EQ(testing_support::ReadAll(data / "data.dat.damaged"),
              Bytes(engine::BinaryStringStream::Write(Scrambled(flipped))));
}

}  // namespace
