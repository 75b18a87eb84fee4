#pragma once
// The soak run: one process of the real game playing match after match under the autopilot
// (--autoplay), watched through its trace, which it writes into a pipe so that a run of a
// thousand matches leaves no trace file behind. Every match that ends (the main menu active
// again after an arena) is counted; at every `rssEvery` matches the process's resident memory is
// read. After the last match the game is asked to stop as a polite kill does, and its exit code and
// stderr (where the sanitizers report, leaks included) are checked.
//
// Used by the short soak of the test run and by scripts/soak.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace soak {

struct SoakOptions {
    std::string program;         // the game
    std::filesystem::path work;  // a directory of the run's own
    int matches = 3;
    int rssEvery = 100;
    std::uint64_t seed = 1;
    double wallSeconds = 0.0;  // gives up after this long (0: never)
};

struct RssSample {
    int matches = 0;
    long kilobytes = 0;
};

struct SoakReport {
    int matches = 0;  // matches that ended
    std::vector<RssSample> rss;
    int exitCode = -1;  // of the game after the polite stop; -1 when it did not exit
    std::vector<std::string> problems;  // sanitizer reports, a bad exit, a run cut short
    double seconds = 0.0;               // of wall time
};

// Plays `options.matches` matches; `sample` hears each RSS reading as it is taken.
SoakReport RunSoak(const SoakOptions& options,
                   const std::function<void(const RssSample&)>& sample = {});

// The resident memory of process `pid` in kB, or -1 when it cannot be read.
long ResidentKilobytes(int pid);

}  // namespace soak
