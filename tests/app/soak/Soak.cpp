/*
 * Runs the game on autoplay as a child process and follows its trace through a named pipe until
 * enough matches have ended or the time is up. RunSoak cuts the stream into lines and hands them
 * to MatchCounter, which remembers between lines whether an arena was active. Resident memory is
 * sampled at intervals of matches while the child lives. The child is then asked to stop, its exit
 * code is collected, and its error output is searched for sanitizer reports. A setup failure
 * throws, whereas trouble in the game itself is listed in the report's problems.
 */
#include "app/soak/Soak.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "support/Program.h"

namespace soak {
namespace {

namespace fs = std::filesystem;

// What the sanitizers start their reports with.
constexpr std::string_view SANITIZER_MARKS[] = {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                                                "runtime error:", "WARNING: AddressSanitizer"};

// How long a game asked to stop may take to exit (a sanitizer's leak check included).
constexpr double STOP_SECONDS = 120.0;

// A match is over when the main menu comes back after an arena was the active scene.
class MatchCounter {
  public:
    // Reads one trace line; true when it ended a match.
    bool Read(std::string_view line) {
        // A plain text search spares parsing most of the trace. It relies on the trace being
        // written without spaces after the colons.
        if (line.find("\"kind\":\"scene\"") == std::string_view::npos ||
            line.find("\"op\":\"active\"") == std::string_view::npos) {
            return false;
        }
        const nlohmann::json scene = nlohmann::json::parse(line);
        const std::string name = scene.value("name", "");
        if (name == "MainMenu") {
            // Reading the flag also clears it, so a menu that follows the splash or another menu
            // ends no match. The scenes "3", "Loading", "MainMenu" give false, false, true.
            return std::exchange(inArena_, false);
        }
        // The loading screen stands between arena and menu, so it must leave the flag alone.
        if (name != "Loading") {
            inArena_ =
                std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
        }
        return false;
    }

  private:
    bool inArena_ = false;
};

// How the child ended, or none while it runs.
std::optional<int> Reap(pid_t pid, bool wait) {
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child still runs, which differs from pid and gives
    // none.
    if (::waitpid(pid, &status, wait ? 0 : WNOHANG) != pid) {
        return std::nullopt;
    }
    // Death by a signal is reported as shells do it: SIGKILL, number 9, gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

long ResidentKilobytes(int pid) {
    std::ifstream status(fmt::format("/proc/{}/status", pid));
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) {
            // stol skips the blanks before the number and stops at the unit after it.
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

SoakReport RunSoak(const SoakOptions& options,
                   const std::function<void(const RssSample&)>& sample) {
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    fs::create_directories(options.work);
    const fs::path pipe = options.work / "trace.pipe";
    const fs::path errors = options.work / "soak.stderr";
    // A pipe left by an earlier run would make mkfifo fail.
    fs::remove(pipe);
    if (::mkfifo(pipe.c_str(), 0600) != 0) {
        throw std::runtime_error(fmt::format("cannot make the pipe {}", pipe.string()));
    }
    // Open before the game does, without waiting for it, so a game that fails early is seen.
    const int trace = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (trace < 0) {
        throw std::runtime_error(fmt::format("cannot open the pipe {}", pipe.string()));
    }
    const pid_t pid = testing_support::StartProgram(
        options.program,
        {"--headless", "--autoplay", "--data-dir", (options.work / "data").string(), "--seed",
         std::to_string(options.seed), "--max-seconds", "100000000", "--trace", pipe.string()},
        errors);
    if (pid < 0) {
        ::close(trace);
        throw std::runtime_error(fmt::format("cannot start {}", options.program));
    }

    SoakReport report;
    MatchCounter matchEnds;
    // Holds the start of a line whose end hasn't been read yet.
    std::string pending;
    std::array<char, 1 << 16> buffer;
    std::optional<double> stoppedAt;
    std::optional<int> exited;
    while (!exited) {
        // The timeout keeps the loop turning when the game is silent, so the time limits below are
        // still checked.
        pollfd ready{trace, POLLIN, 0};
        ::poll(&ready, 1, 100);
        const ssize_t got = ::read(trace, buffer.data(), buffer.size());
        if (got > 0) {
            pending.append(buffer.data(), static_cast<std::size_t>(got));
            std::size_t begin = 0;
            for (std::size_t end; (end = pending.find('\n', begin)) != std::string::npos;
                 begin = end + 1) {
                if (!matchEnds.Read(std::string_view(pending).substr(begin, end - begin))) {
                    continue;
                }
                ++report.matches;
                // rssEvery must not be zero. With 10, samples are taken after matches 10, 20 and
                // so on.
                if (report.matches % options.rssEvery == 0) {
                    const RssSample taken{report.matches, ResidentKilobytes(pid)};
                    report.rss.push_back(taken);
                    if (sample) {
                        sample(taken);
                    }
                }
            }
            // Drops the finished lines and keeps the unfinished tail for the next read.
            pending.erase(0, begin);
        }
        if (!stoppedAt && (report.matches >= options.matches ||
                           (options.wallSeconds > 0.0 && elapsed() > options.wallSeconds))) {
            // As closing the window does: the game ends its run and exits, leak check and all.
            ::kill(pid, SIGTERM);
            stoppedAt = elapsed();
        } else if (stoppedAt && elapsed() > *stoppedAt + STOP_SECONDS) {
            report.problems.push_back("the game did not stop when asked to");
            ::kill(pid, SIGKILL);
            // Restarting the clock keeps the next turns from repeating the problem and the kill
            // while the child is dying.
            stoppedAt = elapsed();
        }
        // The child is reaped only after a read that brought nothing, so lines waiting in the pipe
        // are counted first.
        if (got <= 0) {
            exited = Reap(pid, false);
            // Before the game opens the pipe, and after it closed it, poll does not wait.
            if (!exited && got == 0) {
                ::usleep(10000);
            }
        }
    }
    ::close(trace);
    report.exitCode = *exited;
    report.seconds = elapsed();
    // This also applies when the time limit ended the run: stopping early counts as a problem.
    if (report.matches < options.matches) {
        report.problems.push_back(
            fmt::format("only {} of {} matches ended", report.matches, options.matches));
    }
    if (report.exitCode != 0) {
        report.problems.push_back(fmt::format("the game exited with code {}", report.exitCode));
    }
    const std::string stderrText = testing_support::ReadAll(errors);
    for (std::string_view mark : SANITIZER_MARKS) {
        if (const std::size_t at = stderrText.find(mark); at != std::string::npos) {
            report.problems.push_back(
                fmt::format("a sanitizer report: {}", stderrText.substr(at, 3000)));
        }
    }
    fs::remove(pipe);
    return report;
}

}  // namespace soak
