// The soak run of scripts/soak: MATCHES autoplayed matches in one process of the game, with
// its resident memory every 100 matches.
//
//   slidearena_soak PROGRAM MATCHES WORK_DIR [SEED]
//
// Prints each memory reading and a summary; exits with 1 when a sanitizer reported anything,
// the game did not end cleanly, or (from 200 matches on) the memory after the last hundred
// grew more than 5 % over the memory after the first hundred.

#include <cstdio>
#include <exception>
#include <string>

#include <fmt/format.h>

#include "app/soak/Soak.h"

namespace {

constexpr int EVERY = 100;
constexpr double MAX_GROWTH = 0.05;

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || argc > 5) {
        fmt::print(stderr, "usage: {} PROGRAM MATCHES WORK_DIR [SEED]\n", argv[0]);
        return 2;
    }
    soak::SoakOptions options;
    try {
        options.program = argv[1];
        options.matches = std::stoi(argv[2]);
        options.work = argv[3];
        options.seed = argc == 5 ? std::stoull(argv[4]) : 1;
    } catch (const std::exception&) {
        fmt::print(stderr, "MATCHES and SEED are whole numbers\n");
        return 2;
    }
    options.rssEvery = EVERY;
    try {
        const soak::SoakReport report = soak::RunSoak(options, [](const soak::RssSample& rss) {
            fmt::print("after match {}: RSS {} kB\n", rss.matches, rss.kilobytes);
            std::fflush(stdout);
        });
        for (const std::string& problem : report.problems) {
            fmt::print("{}\n", problem);
        }
        bool grew = false;
        if (report.rss.size() >= 2) {
            const double first = static_cast<double>(report.rss.front().kilobytes);
            const double last = static_cast<double>(report.rss.back().kilobytes);
            grew = last > first * (1.0 + MAX_GROWTH);
            fmt::print("RSS after match {}: {:.1f} % of the RSS after match {}\n",
                       report.rss.back().matches, 100.0 * last / first, report.rss.front().matches);
        }
        fmt::print("matches {}, exit code {}, {} problems, {:.0f} s (seed {})\n", report.matches,
                   report.exitCode, report.problems.size(), report.seconds, options.seed);
        return report.problems.empty() && !grew ? 0 : 1;
    } catch (const std::exception& e) {
        fmt::print(stderr, "{}\n", e.what());
        return 2;
    }
}
