/*
 * Makes chosen steps of writing the game's files fail and checks three things: content written
 * earlier survives, the failure is logged once per file, and writing resumes when the disk works
 * again. The tables of Writer entries let the same test body run over several files, each with a
 * numbered content that can be read back. A case starts from a fresh directory with a good write,
 * injects the fault, writes again, checks, clears the fault and writes once more. Faults, error
 * reports, preferences and the log file are shared by the whole process, so Fresh and the
 * destructor reset them.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "DataFixture.h"
#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "engine/io/DataFile.h"
#include "engine/io/IoFaults.h"
#include "engine/io/Json.h"
#include "engine/io/Preferences.h"
#include "engine/services/Analytics.h"
#include "engine/services/Attribution.h"
#include "engine/services/Device.h"
#include "engine/services/RemoteConfig.h"

namespace {

namespace fs = std::filesystem;
using engine::IoFault;
using engine::IoFaults;
using engine::IoStep;
using engine::LogLevel;

// A missing file and an empty one both give an empty string; tests that care about the difference
// ask fs::exists.
std::string BytesOf(const fs::path& file) {
    return engine::AtomicFile::ReadAll(file).value_or("");
}

GameData ReadRecord(const fs::path& file) {
    const std::string bytes = BytesOf(file);
    // The view points into the local string, which lives until the decoded record has been
    // returned.
    return DataManager::DecodeRecord(
        {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

std::vector<std::string> LinesOf(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    // getline also yields a last line that has no line break, so a partly written line counts as a
    // line here.
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// One file the game writes: how to make the game write its n-th content, and which n the
// file holds now (none when it holds nothing the game wrote).
struct Writer {
    // Relative to the data directory, and also the name by which the injected fault picks its
    // file.
    const char* file;
    std::function<void(DataManager& data, int n)> write;
    std::function<std::optional<int>(const fs::path& file)> version;
    // How many failing writes the case makes before the disk works again.
    int attempts = 2;
};

// Accepts a number, as the preferences hold it, or a string, as the remote defaults do. A missing
// file, broken JSON or an absent key gives none, so the caller's comparison fails with its trace
// instead of an exception ending the test.
std::optional<int> JsonVersion(const fs::path& file, const nlohmann::json::json_pointer& at) {
    try {
        const nlohmann::json parsed = engine::Json::ReadFile(file);
        const nlohmann::json& value = parsed.at(at);
        return value.is_string() ? std::stoi(value.get<std::string>()) : value.get<int>();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Files that are rewritten as a whole on each save. The number written is stored as the coins, as
// a preference and as a remote default, each read back from disk and not from memory.
std::vector<Writer> ReplacedFiles() {
    return {
        {"data.dat",
         [](DataManager& data, int n) {
             data.SetCoin(n);
             data.SaveData();
         },
         [](const fs::path& file) -> std::optional<int> {
             try {
                 return ReadRecord(file).coin;
             } catch (const std::exception&) {
                 return std::nullopt;
             }
         }},
        {"prefs.json", [](DataManager&, int n) { engine::Preferences::SetInt("n", n); },
         [](const fs::path& file) { return JsonVersion(file, "/n"_json_pointer); }},
        // Its owner logs every failed save itself, so it is made to fail only once here.
        {"remote_config.json",
         [](DataManager&, int n) {
             engine::RemoteConfig::SetDefaults({{"n", std::to_string(n)}});
         },
         [](const fs::path& file) { return JsonVersion(file, "/defaults/n"_json_pointer); }, 1},
    };
}

std::vector<Writer> AppendedFiles() {
    // Joins the one character after the marker in each line into a number: lines written with 1
    // and 5 read as 15. Since one character is taken per line, the numbers written must stay
    // between 1 and 9. A file with no lines gives none.
    const auto lineNumbers = [](const fs::path& file, std::string_view marker) {
        std::string numbers;
        for (const std::string& line : LinesOf(file)) {
            const auto at = line.find(marker);
            numbers += at == std::string::npos ? "?" : line.substr(at + marker.size(), 1);
        }
        return numbers.empty() ? std::nullopt : std::optional<int>(std::stoi(numbers));
    };
    return {
        {"analytics.jsonl",
         [](DataManager&, int n) {
             engine::Analytics::LogEvent("Start", {{"level", fmt::format("lv{}", n)}});
         },
         [=](const fs::path& file) { return lineNumbers(file, "\"lv"); }},
        {"attribution.jsonl",
         [](DataManager&, int n) {
             engine::Attribution::RecordCrossPromoteImpression(
                 "game.other", fmt::format("adinhouse_icon_{}", n), {});
         },
         [=](const fs::path& file) { return lineNumbers(file, "adinhouse_icon_"); }},
        {"slidearena.log", [](DataManager&, int n) { engine::Log::Warning("line {}", n); },
         [=](const fs::path& file) { return lineNumbers(file, "line "); }},
    };
}

// Disk full, device error, read-only file system and quota used up: each is tried at each step,
// since the handling must not depend on the kind of error.
constexpr int ERRORS[] = {ENOSPC, EIO, EROFS, EDQUOT};

class WriteFaultTest : public datatest::DataFixture {
  protected:
    // Runs before the base fixture is torn down, so the log file is closed and no fault is left
    // active for the clean-up or the next test.
    ~WriteFaultTest() override {
        IoFaults::Clear();
        engine::Log::CloseFile();
        engine::DataFile::ResetReports();
    }

    // A data directory of the case's own, as a new run would find it.
    fs::path Fresh(const std::string& name, DataManager& data) {
        const fs::path dir = scratch.Path() / name;
        // The directory is switched before the resets, so that whatever is loaded or opened
        // afterwards belongs to the new one.
        engine::DataDirectory::Set(dir);
        engine::DataDirectory::Ensure();
        engine::Preferences::Reset();
        engine::RemoteConfig::Reset();
        // Errors are logged once per file until reports are reset; without this, an earlier case
        // could silence the one being tested.
        engine::DataFile::ResetReports();
        engine::Log::OpenFile(dir / "slidearena.log");
        // The DataManager is created once and used for many cases, so its path has to be moved by
        // hand.
        data.dataPath = dir / "data.dat";
        // Cleared last, so that the error counts leave out anything logged while switching.
        logs.clear();
        return dir;
    }

    int ErrorsNaming(const fs::path& file) const {
        int n = 0;
        for (const auto& line : logs) {
            // Adds 1 for an error that contains the full path and 0 otherwise, so errors about
            // other files do not count.
            n += line.level == LogLevel::Error &&
                 line.message.find(file.string()) != std::string::npos;
        }
        return n;
    }
};

TEST_F(WriteFaultTest, AFaultAtAnyStepOfAReplacedFileKeepsItsContentAndIsLoggedOnce) {
    DataManager& data = *Create<DataManager>("DataManager");
    const std::vector<IoStep> steps = {IoStep::Open,  IoStep::Write,  IoStep::Sync,
                                       IoStep::Close, IoStep::Rename, IoStep::SyncDirectory};
    for (const Writer& writer : ReplacedFiles()) {
        for (const IoStep step : steps) {
            for (const int error : ERRORS) {
                // Serves as both trace text and directory name; file, step and error together make
                // it unique, so no case finds another's files.
                const std::string name =
                    fmt::format("{} {} {}", writer.file, engine::IoStepName(step), error);
                SCOPED_TRACE(name + " (" + std::strerror(error) + ")");
                const fs::path file = Fresh(name, data) / writer.file;
                writer.write(data, 1);
                // Without this baseline, a file that was never written could pass for one that
                // kept its content.
                ASSERT_EQ(writer.version(file), 1);

                IoFaults::Inject(IoFault::Failure(writer.file, step, error, IoFault::ALWAYS));
                for (int attempt = 0; attempt < writer.attempts; ++attempt) {
                    // With two attempts the contents tried are 2 and 3, so after a failed
                    // directory sync the file holds 1 + 2 = 3. The remote configuration has one
                    // attempt and ends at 1 + 1 = 2.
                    writer.write(data, 2 + attempt);
                }
                // Up to the rename the old content stands; a failed sync of the directory
                // comes after the new content is whole and in place.
                const std::optional<int> held = writer.version(file);
                if (step == IoStep::SyncDirectory) {
                    EXPECT_EQ(held, 1 + writer.attempts);
                } else {
                    EXPECT_EQ(held, 1);
                }
                // A temporary file left behind would take up space on a disk that may already be
                // full.
                EXPECT_FALSE(fs::exists(engine::AtomicFile::TemporaryOf(file)));
                EXPECT_EQ(ErrorsNaming(file), 1);

                IoFaults::Clear();
                writer.write(data, 9);
                EXPECT_EQ(writer.version(file), 9) << "written again once the disk works";
                // The successful write adds no error, so the count is still the one from the
                // fault.
                EXPECT_EQ(ErrorsNaming(file), 1);
            }
        }
    }
}

TEST_F(WriteFaultTest, AFaultAtAnyStepOfAnAppendedFileLosesOnlyTheLinesOfTheFault) {
    DataManager& data = *Create<DataManager>("DataManager");
    for (const Writer& writer : AppendedFiles()) {
        for (const IoStep step : {IoStep::Open, IoStep::Write}) {
            for (const int error : ERRORS) {
                const std::string name =
                    fmt::format("{} {} {}", writer.file, engine::IoStepName(step), error);
                SCOPED_TRACE(name + " (" + std::strerror(error) + ")");
                const fs::path file = Fresh(name, data) / writer.file;
                writer.write(data, 1);
                ASSERT_EQ(writer.version(file), 1);

                if (step == IoStep::Open) {
                    // The file is open already: it is opened again only after a failed line,
                    // as when the directory turns read-only while the game runs.
                    IoFaults::Inject(IoFault::Failure(writer.file, IoStep::Write, error));
                }
                // Half a line is written before each failure, as on a disk that fills up.
                IoFaults::Inject(IoFault{writer.file, step, error, IoFault::ALWAYS, false, 4});
                // Three lines in a row fail, yet only one error may be logged for them.
                for (int n = 2; n <= 4; ++n) {
                    writer.write(data, n);
                }
                EXPECT_EQ(writer.version(file), 1) << "the lines before are whole";
                EXPECT_EQ(ErrorsNaming(file), 1);

                IoFaults::Clear();
                writer.write(data, 5);
                EXPECT_EQ(writer.version(file), 15) << "the next line gets through";
                EXPECT_EQ(ErrorsNaming(file), 1);
            }
        }
    }
}

TEST_F(WriteFaultTest, ADeviceIdentifierThatCannotBeWrittenStaysTheSameAndIsWrittenLater) {
    for (const IoStep step : {IoStep::Open, IoStep::Write, IoStep::Sync, IoStep::Rename}) {
        SCOPED_TRACE(engine::IoStepName(step));
        DataManager& data = *Create<DataManager>(engine::IoStepName(step));
        const fs::path file = Fresh(engine::IoStepName(step), data) / "device_id";
        IoFaults::Inject(IoFault::Failure("device_id", step, ENOSPC, IoFault::ALWAYS));
        const std::string id = engine::Device::UniqueIdentifier();
        // The identifier is kept in memory when it cannot be stored, so a second call gives the
        // same one and does not log the error again.
        EXPECT_EQ(engine::Device::UniqueIdentifier(), id);
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(ErrorsNaming(file), 1);

        IoFaults::Clear();
        // Asking again is what stores it: the first call after the fault is cleared writes the
        // same identifier to the file.
        EXPECT_EQ(engine::Device::UniqueIdentifier(), id);
        EXPECT_EQ(BytesOf(file), id);
    }
}

TEST_F(WriteFaultTest, ADataDirectoryThatTurnsReadOnlyLeavesEveryFileAsItWas) {
    DataManager& data = *Create<DataManager>("DataManager");
    const fs::path dir = Fresh("read-only", data);
    data.SetCoin(40);
    data.SaveData();
    engine::Preferences::SetInt("Skin", 3);
    engine::Analytics::LogEvent("Start", {});
    // Copies taken before the fault, to compare byte by byte; a decoded value alone would miss
    // other changes in the files.
    const std::string save = BytesOf(dir / "data.dat");
    const std::string prefs = BytesOf(dir / "prefs.json");

    // Every file, every creation and every write to what is open: a remount read-only.
    IoFaults::Inject(IoFault::Failure("", IoStep::Open, EROFS, IoFault::ALWAYS));
    IoFaults::Inject(IoFault::Failure("", IoStep::Write, EROFS, IoFault::ALWAYS));
    // Thirty frames of failing writes. The last one sets the coins to 41 + 29 = 70 and the skin to
    // 4 + 29 = 33, which are the values expected on disk at the end.
    for (int frame = 0; frame < 30; ++frame) {
        data.SetCoin(41 + frame);
        data.SaveData();
        engine::Preferences::SetInt("Skin", 4 + frame);
        engine::Analytics::LogEvent("Start", {});
    }
    EXPECT_EQ(BytesOf(dir / "data.dat"), save);
    EXPECT_EQ(BytesOf(dir / "prefs.json"), prefs);
    EXPECT_EQ(LinesOf(dir / "analytics.jsonl").size(), 1u);
    EXPECT_EQ(CountLogs(LogLevel::Error), 4)
        << "one for each file the game wanted to write: the save, the preferences, the "
           "analytics report and the log itself";

    IoFaults::Clear();
    // Nothing is set anew here: the values held in memory through the fault must reach the disk
    // with the first save that works.
    data.SaveData();
    engine::Preferences::Save();
    EXPECT_EQ(ReadRecord(dir / "data.dat").coin, 70);
    // Drops the values in memory, so the 33 below has to come from the file.
    engine::Preferences::Reset();
    EXPECT_EQ(engine::Preferences::GetInt("Skin"), 33);
}

}  // namespace
