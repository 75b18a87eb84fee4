// The long kill run of scripts/crash-test: kills the game KILLS times while it saves and
// checks after each kill that nothing was lost.
//
//   slidearena_kill_run PROGRAM KILLS WORK_DIR [SEED]
//
// Prints each problem as it is found, a line every 100 kills and a summary; exits with 1 when
// any check failed.

#include <cstdio>
#include <exception>
#include <string>

#include <fmt/format.h>

#include "app/crash/KillRun.h"

int main(int argc, char** argv) {
    if (argc < 4 || argc > 5) {
        fmt::print(stderr, "usage: {} PROGRAM KILLS WORK_DIR [SEED]\n", argv[0]);
        return 2;
    }
    crash_test::KillRunOptions options;
    try {
        options.program = argv[1];
        options.kills = std::stoi(argv[2]);
        options.work = argv[3];
        options.seed = argc == 5 ? std::stoull(argv[4]) : 1;
    } catch (const std::exception&) {
        fmt::print(stderr, "KILLS and SEED are whole numbers\n");
        return 2;
    }
    try {
        std::size_t printed = 0;
        const crash_test::KillRunReport report =
            crash_test::RunKills(options, [&printed](const crash_test::KillRunReport& so_far) {
                for (; printed < so_far.problems.size(); ++printed) {
                    fmt::print("{}\n", so_far.problems[printed]);
                }
                if (so_far.kills % 100 == 0) {
                    fmt::print("{} kills, {} losses, last saved coins {}\n", so_far.kills,
                               so_far.losses, so_far.acknowledged);
                    std::fflush(stdout);
                }
            });
        fmt::print(
            "kills {}, losses {}, last saved coins {}, leftover temporaries {}, delays up to "
            "{:.3f} s (seed {})\n",
            report.kills, report.losses, report.acknowledged, report.leftoverTemporaries,
            report.longestDelay, options.seed);
        return report.losses == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        fmt::print(stderr, "{}\n", e.what());
        return 2;
    }
}
