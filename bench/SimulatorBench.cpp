// What the balance simulator costs and how it scales.
//
// BM_PilotedMatch plays one match of 10 characters on arena "3" (level 1's minute on the clock)
// in-process with the autopilot, from the boot to the player's return to the main menu, with
// and without the simulator's recorder of the match (argument 1 and 0): the difference is the
// recorder's share of a match, and `match_seconds_per_second` says how much faster than real
// time a match goes. `trace_lines_per_match` counts the lines the recorder makes the game build
// (it reads the trace); BM_RecordedTraceLine is what one such line costs with the recorder
// listening, so the two give the recorder's cost of a match without the noise of whole matches.
//
// BM_Simulate runs `slidearena --simulate` as a person does, with 1, 2, 4 and all the cores'
// jobs, and reports `matches_per_second`: every match a process of its own, with its boot.
//
//     bench_simulator --benchmark_filter=PilotedMatch --benchmark_repetitions=5
//     bench_simulator --benchmark_filter=Simulate

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "GameRun.h"
#include "autopilot/Autopilot.h"
#include "data/LevelData.h"
#include "engine/core/Scene.h"
#include "engine/core/Trace.h"
#include "simulate/MatchRecorder.h"

extern char** environ;

namespace {

using bench_support::GameRun;

constexpr int CHARACTERS = 10;
constexpr int CLOCK_SECONDS = 60;
// Beyond the clock, a revive offer, the result screen and the way back.
constexpr double LIMIT_SECONDS = 200.0;
constexpr int MATCHES_PER_JOB = 6;

bool BackInTheMenu(GameRun& run, bool& matchSeen) {
    const engine::Scene* active = run.world().GetActiveScene();
    if (active == nullptr) {
        return false;
    }
    matchSeen = matchSeen || active->name() == "3";
    return matchSeen && active->name() == "MainMenu";
}

void BM_PilotedMatch(benchmark::State& state) {
    const bool recorded = state.range(0) != 0;
    const std::filesystem::path result =
        std::filesystem::temp_directory_path() / "slidearena-bench-result.json";
    double played = 0.0;
    long lines = 0;
    const int counter =
        engine::Trace::AddListener([&lines](const engine::Trace::Line&) { ++lines; });
    uint64_t seed = 1;
    for (auto _ : state) {
        GameRun run("3", LevelData{1, CLOCK_SECONDS, CHARACTERS}, seed++);
        Autopilot pilot(run.world(), {seed, false, false});
        std::optional<MatchRecorder> recorder;
        if (recorded) {
            recorder.emplace(run.world(), result, false);
        }
        bool matchSeen = false;
        while (run.Seconds() < LIMIT_SECONDS && !run.world().quitRequested() &&
               !BackInTheMenu(run, matchSeen)) {
            run.Frame();
        }
        played += run.Seconds();
    }
    engine::Trace::RemoveListener(counter);
    std::filesystem::remove(result);
    state.counters["match_seconds_per_second"] =
        benchmark::Counter(played, benchmark::Counter::kIsRate);
    state.counters["trace_lines_per_match"] =
        benchmark::Counter(static_cast<double>(lines) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PilotedMatch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One bus line as the bus writes it, with nobody else reading the trace but the recorder.
void BM_RecordedTraceLine(benchmark::State& state) {
    engine::World world;
    MatchRecorder recorder(world, std::filesystem::temp_directory_path() / "unused.json", false);
    for (auto _ : state) {
        engine::Trace::Write("bus", {{"type", "OnTakeItem"}, {"data", {"Knife"}}});
    }
}
BENCHMARK(BM_RecordedTraceLine);

void BM_Simulate(benchmark::State& state) {
    const int jobs = static_cast<int>(state.range(0));
    const int matches = jobs * MATCHES_PER_JOB;
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / "slidearena-bench-simulate";
    for (auto _ : state) {
        std::vector<std::string> arguments = {
            SA_PROGRAM, "--simulate", std::to_string(matches), "--jobs", std::to_string(jobs),
            "--out",    out.string()};
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        if (posix_spawn(&pid, SA_PROGRAM, &actions, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start the game");
        }
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the simulation failed");
        }
    }
    std::filesystem::remove_all(out);
    state.counters["matches_per_second"] =
        benchmark::Counter(static_cast<double>(matches) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Simulate)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(static_cast<int>(std::thread::hardware_concurrency()))
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
