// The real program on a data directory whose file system is full: every save, preference and
// log line fails with "no space left". The game must start, play its seconds and exit as usual,
// say so once for each file, keep the progress on disk as it was, and write again in the next
// run once there is room.

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "ProgramRun.h"
#include "data/DataManager.h"
#include "engine/io/AtomicFile.h"
#include "support/Scratch.h"

namespace {

namespace fs = std::filesystem;

// A tmpfs of a few pages mounted for the test, gone again afterwards.
class TinyFileSystem {
  public:
    explicit TinyFileSystem(fs::path at) : at_(std::move(at)) {
        fs::create_directories(at_);
        if (::mount("tmpfs", at_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0700") !=
            0) {
            why_ = std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~TinyFileSystem() {
        if (mounted_) {
            ::umount2(at_.c_str(), MNT_DETACH);
        }
    }
    TinyFileSystem(const TinyFileSystem&) = delete;
    TinyFileSystem& operator=(const TinyFileSystem&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& WhyNot() const { return why_; }

    // Writes a filler until the file system has no room left.
    void Fill() const {
        std::ofstream filler(at_ / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) &&
               filler.flush()) {
        }
    }
    void Empty() const { fs::remove(at_ / "filler"); }

  private:
    fs::path at_;
    bool mounted_ = false;
    std::string why_;
};

GameData Progress() {
    GameData record;
    record.coin = 777;
    record.level = 6;
    record.skins = {1, 4};
    record.tutorials = {0};
    return record;
}

GameData Saved(const fs::path& file) {
    const std::string bytes = testing_support::ReadAll(file);
    return DataManager::DecodeRecord(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

TEST(DiskFullTest, AFullDiskLosesNothingIsReportedOnceAFileAndIsWrittenAgainWithRoom) {
    testing_support::ScratchHome scratch;
    TinyFileSystem disk(scratch.Path() / "disk");
    if (!disk.Mounted()) {
        GTEST_SKIP() << "cannot mount a 64 KB tmpfs here (" << disk.WhyNot()
                     << "); mounting needs root or CAP_SYS_ADMIN";
    }
    const fs::path data = scratch.Path() / "disk" / "data";
    fs::create_directories(data);
    engine::AtomicFile::Write(data / "data.dat", DataManager::EncodeRecord(Progress()));
    const std::string prefs = R"({"Skin": 4, "player_name": "Keeper"})";
    engine::AtomicFile::Write(data / "prefs.json", prefs);
    const auto start = [&](const std::string& name) {
        return hostiletest::RunWithin(
            {"--headless", "--seed", "7", "--max-seconds", "3", "--data-dir", data.string()},
            scratch.Path() / (name + ".stderr"), 60.0);
    };

    disk.Fill();
    const hostiletest::Run full = start("full");
    ASSERT_FALSE(full.killed);
    EXPECT_EQ(full.code, 0) << full.stderrText;
    EXPECT_EQ(Saved(data / "data.dat"), Progress());
    EXPECT_EQ(testing_support::ReadAll(data / "prefs.json"), prefs);
    EXPECT_FALSE(fs::exists(data / "data.dat.tmp"));
    // The save is written more than once in a run; it fails once as far as the log goes.
    EXPECT_EQ(Count(full.stderrText, (data / "data.dat.tmp").string() + ": "), 1)
        << full.stderrText;
    EXPECT_EQ(Count(full.stderrText, (data / "slidearena.log").string() + ": "), 1)
        << full.stderrText;
    EXPECT_NE(full.stderrText.find("No space left on device"), std::string::npos);

    disk.Empty();
    const hostiletest::Run roomy = start("roomy");
    EXPECT_EQ(roomy.code, 0) << roomy.stderrText;
    EXPECT_EQ(roomy.stderrText.find("[error]"), std::string::npos) << roomy.stderrText;
    EXPECT_EQ(Saved(data / "data.dat"), Progress());
    EXPECT_GT(fs::file_size(data / "slidearena.log"), 0u);
}

}  // namespace
