// Stopping the real program from outside: SIGINT and SIGTERM end a headless run that has no
// end of its own as closing the window would (exit code 0, a complete trace, the saved
// record in place), and even SIGKILL leaves every trace line up to its last frame whole.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/DataManager.h"
#include "support/Program.h"
#include "support/Scratch.h"

namespace {

namespace fs = std::filesystem;

// The lines of `text` that are complete (a kill may cut the last one short).
std::vector<std::string> CompleteLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The program running headless, with no end of its own, its output in `dir`.
class Program {
  public:
    explicit Program(const fs::path& dir)
        : dir_(dir),
          pid_(testing_support::StartProgram(SA_PROGRAM,
                                             {"--headless", "--data-dir", (dir / "data").string(),
                                              "--trace", (dir / "t.jsonl").string()},
                                             dir / "stderr")),
          spawned_(pid_ >= 0) {}
    ~Program() {
        if (spawned_ && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool spawned() const { return spawned_; }

    // Waits (at most 20 s) until the trace has reached frame `frame`.
    bool ReachedFrame(int64_t frame) const {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < limit) {
            const std::vector<std::string> lines =
                CompleteLines(testing_support::ReadAll(dir_ / "t.jsonl"));
            if (!lines.empty()) {
                const auto last = nlohmann::json::parse(lines.back(), nullptr, false);
                if (last.is_object() && last.value("frame", int64_t{0}) >= frame) {
                    return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Sends `signal` and returns the wait status.
    int Stop(int which) {
        ::kill(pid_, which);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        reaped_ = true;
        return status;
    }

  private:
    fs::path dir_;
    pid_t pid_ = 0;
    bool spawned_ = false;
    bool reaped_ = false;
};

// Every complete line parses as a trace line; returns their number.
size_t ExpectWholeLines(const fs::path& trace) {
    const std::vector<std::string> lines = CompleteLines(testing_support::ReadAll(trace));
    for (const std::string& line : lines) {
        const auto parsed = nlohmann::json::parse(line, nullptr, false);
        EXPECT_TRUE(parsed.is_object() && parsed.contains("frame") && parsed.contains("kind"))
            << line;
    }
    return lines.size();
}

}  // namespace

TEST(StopSignalTest, SigintAndSigtermEndTheRunCleanlyWithTheTraceAndTheRecord) {
    for (const int stop : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(stop);
        testing_support::ScratchDir dir;
        Program program(dir.Path());
        ASSERT_TRUE(program.spawned());
        ASSERT_TRUE(program.ReachedFrame(30)) << testing_support::ReadAll(dir.Path() / "stderr");
        // The record written when the run began goes: the one found afterwards is the save
        // made on the way out.
        ASSERT_TRUE(std::filesystem::remove(dir.Path() / "data" / "data.dat"));
        const int status = program.Stop(stop);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
        EXPECT_EQ(WEXITSTATUS(status), 0);

        const std::string trace = testing_support::ReadAll(dir.Path() / "t.jsonl");
        EXPECT_TRUE(trace.ends_with('\n')) << "the last line is whole";
        EXPECT_GT(ExpectWholeLines(dir.Path() / "t.jsonl"), 0u);
        const std::string save = testing_support::ReadAll(dir.Path() / "data" / "data.dat");
        EXPECT_EQ(DataManager::DecodeRecord(std::vector<std::uint8_t>(save.begin(), save.end())),
                  GameData{});
        // Without an end of its own the run says first how it can be stopped (the game's own
        // warnings may follow, such as an offline configuration fetch that gave up).
        EXPECT_TRUE(testing_support::ReadAll(dir.Path() / "stderr")
                        .starts_with("slidearena: running headless until --max-seconds, a quit "
                                     "step of --script or Ctrl-C\n"));
    }
}

TEST(StopSignalTest, AKilledRunLeavesEveryTraceLineUpToItsLastFrameWhole) {
    testing_support::ScratchDir dir;
    Program program(dir.Path());
    ASSERT_TRUE(program.spawned());
    ASSERT_TRUE(program.ReachedFrame(30));
    const int status = program.Stop(SIGKILL);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_GT(ExpectWholeLines(dir.Path() / "t.jsonl"), 0u);
}
