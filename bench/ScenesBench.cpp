// What a frame of the real game costs once a scene has settled: the game's own scenes started
// as `slidearena --headless` starts them (the boot scene with every manager, then the scene
// asked for on top), run for WARM_UP_SECONDS of virtual time so that the splash, the loading
// overlay and start-up are behind them, and then timed frame by frame. One benchmark per
// start: a normal boot (which ends in the tutorial for a new player), an arena and the
// sandbox. Each reports the time of a frame and `allocs_per_frame`, the operator new calls of
// the timed frames; its label names the scenes loaded when the timing began, so a start that
// left its scene shows it.
//
// Then a match of 20 characters on arena "3" (a level row of 20 characters and a long clock),
// timed once play is under way: the headless frame with `sim_seconds_per_second`, and the
// frame drawn at 540 × 960 by four painting threads, as the window draws it.
//
//     bench_scenes --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <string>

#include "AllocationCounter.h"
#include "GameRun.h"
#include "app/Sandbox.h"
#include "data/LevelData.h"
#include "platform/sdl/FrameBuffer.h"
#include "platform/sdl/RenderSystem.h"

namespace {

using bench_support::FRAME;
using bench_support::GameRun;
using bench_support::SCREEN_HEIGHT;
using bench_support::SCREEN_WIDTH;

// Past the splash, the loading overlay, the app-open ad and start-up's fallback switch.
constexpr double WARM_UP_SECONDS = 12.0;
// The match: the biggest the game is built for, and a clock that outlasts the timing.
constexpr int MATCH_CHARACTERS = 20;
constexpr int MATCH_SECONDS = 100000;
// Past the characters' arrival, the countdown and the first wave's landing.
constexpr double MATCH_WARM_UP_SECONDS = 16.0;

void RunScene(benchmark::State& state, const std::string& scene) {
    GameRun run(scene);
    run.WarmUp(WARM_UP_SECONDS);
    state.SetLabel(run.LoadedScenes());
    const long before = allocation_counter::Allocations();
    for (auto _ : state) {
        run.Frame();
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocation_counter::Allocations() - before) /
                           static_cast<double>(state.iterations()));
}

void BM_NormalBoot(benchmark::State& state) {
    RunScene(state, "");
}

void BM_Arena(benchmark::State& state) {
    RunScene(state, "3");
}

void BM_Sandbox(benchmark::State& state) {
    RunScene(state, app::SANDBOX_SCENE);
}

// A 20-character match once play is under way, headless: no drawing.
void BM_Match20(benchmark::State& state) {
    GameRun run("3", LevelData{1, MATCH_SECONDS, MATCH_CHARACTERS});
    run.WarmUp(MATCH_WARM_UP_SECONDS);
    state.SetLabel(run.LoadedScenes());
    const long before = allocation_counter::Allocations();
    for (auto _ : state) {
        run.Frame();
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocation_counter::Allocations() - before) /
                           static_cast<double>(state.iterations()));
    // Virtual seconds played per second of the machine's time.
    state.counters["sim_seconds_per_second"] = benchmark::Counter(
        FRAME * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The same match drawn every frame into a 540 × 960 picture by `threads` painting threads.
void BM_Match20Drawn(benchmark::State& state) {
    GameRun run("3", LevelData{1, MATCH_SECONDS, MATCH_CHARACTERS});
    run.WarmUp(MATCH_WARM_UP_SECONDS);
    state.SetLabel(run.LoadedScenes());
    engine::FrameBuffer picture(SCREEN_WIDTH, SCREEN_HEIGHT, static_cast<int>(state.range(0)));
    engine::RenderSystem render(run.world(), picture, true);
    for (auto _ : state) {
        run.Frame();
    }
}

BENCHMARK(BM_NormalBoot)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Arena)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sandbox)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Match20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Match20Drawn)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
