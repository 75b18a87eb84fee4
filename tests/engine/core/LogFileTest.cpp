/*
 * Checks the log's file against real files in a scratch directory, with disk errors injected by
 * file name and by the step that should fail. A listener gathers each message logged during a
 * test, so a reported failure is counted there while the file is read back from disk. The open
 * file, the listeners and the injected faults are shared by the whole process, so the fixture
 * undoes all three after each test.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/IoFaults.h"
#include "support/ErrorOf.h"
#include "support/Scratch.h"

namespace {

namespace fs = std::filesystem;
using engine::IoFault;
using engine::IoFaults;
using engine::IoStep;
using engine::Log;
using engine::LogLevel;

// Reads the bytes unchanged, so a missing or extra newline shows.
std::string Content(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A last line without its newline is counted too, so a half-written line would raise the count.
std::vector<std::string> LinesOf(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

class LogFileTest : public ::testing::Test {
  protected:
    LogFileTest()
        : listener_(Log::AddListener([this](LogLevel level, std::string_view message) {
              heard.emplace_back(level, std::string(message));
          })) {}
    // The listener captures this fixture, so it must be gone before the members it writes to.
    ~LogFileTest() override {
        Log::RemoveListener(listener_);
        Log::CloseFile();
        IoFaults::Clear();
    }

    // Only errors that contain the full path count, so unrelated messages cannot satisfy a test.
    int ErrorsNaming(const fs::path& path) const {
        int n = 0;
        for (const auto& [level, message] : heard) {
            n += level == LogLevel::Error && message.find(path.string()) != std::string::npos;
        }
        return n;
    }

    testing_support::ScratchDir scratch;
    fs::path file = scratch.Path() / "slidearena.log";
    std::vector<std::pair<LogLevel, std::string>> heard;

  private:
    // Being declared last, it is set after heard has been built, so the listener never writes to a
    // vector that does not exist yet.
    int listener_;
};

TEST_F(LogFileTest, AFullDiskIsReportedOnceAndTheLogGoesOnWhenThereIsRoomAgain) {
    Log::OpenFile(file);
    Log::Warning("before the disk filled up");
    // Each line runs out of room after a few bytes, as on a disk that is full.
    IoFaults::Inject(IoFault{"slidearena.log", IoStep::Write, ENOSPC, IoFault::ALWAYS, false, 7});
    for (int i = 0; i < 50; ++i) {
        Log::Warning("a line that is lost");
    }
    EXPECT_EQ(ErrorsNaming(file), 1);
    EXPECT_EQ(LinesOf(file).size(), 1u);
    // The few bytes each failed write got out must be taken back, or the next good line would be
    // joined to them.
    EXPECT_TRUE(Content(file).ends_with("before the disk filled up\n")) << "no half line";

    IoFaults::Clear();
    // A line that gets through ends the run of failures, which is what lets the next failure be
    // reported anew.
    Log::Warning("after room was made");
    const std::vector<std::string> lines = LinesOf(file);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[1].ends_with("[warning] after room was made")) << lines[1];

    // A second run of failures is reported again: it is news.
    IoFaults::Inject(IoFault::Failure("slidearena.log", IoStep::Write, EIO));
    Log::Warning("lost too");
    EXPECT_EQ(ErrorsNaming(file), 2);
}

TEST_F(LogFileTest, TheLogIsNeverAppendedThroughALinkOrIntoSomethingElse) {
    const fs::path outside = scratch.Path() / "outside.txt";
    std::ofstream(outside) << "not the game's";
    fs::create_symlink(outside, file);
    const std::string error = testing_support::ErrorOf([&] { Log::OpenFile(file); });
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
    // The refused open leaves no file in use, so this line must not reach the link's target.
    Log::Warning("goes to stderr only");
    EXPECT_EQ(Content(outside), "not the game's");

    fs::remove(file);
    fs::create_directory(file);
    EXPECT_NE(testing_support::ErrorOf([&] { Log::OpenFile(file); }).find(file.string()),
              std::string::npos);
}

TEST_F(LogFileTest, AFailedOpenOrCloseNamesTheFile) {
    IoFaults::Inject(IoFault::Failure("slidearena.log", IoStep::Open, EROFS));
    EXPECT_NE(testing_support::ErrorOf([&] { Log::OpenFile(file); }).find("Read-only file system"),
              std::string::npos);
    // The injected failure is used up by the first open, so this one succeeds without a Clear.
    Log::OpenFile(file);
    IoFaults::Inject(IoFault::Failure("slidearena.log", IoStep::Close, EIO));
    Log::CloseFile();
    // A failed open throws, but a failed close is logged, so the count is one. The fixture's
    // destructor relies on this, as an exception leaving it would end the program.
    EXPECT_EQ(ErrorsNaming(file), 1);
}

}  // namespace
