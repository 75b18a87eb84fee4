// What a frame of the real game costs once a scene has settled: the game's own scenes started
// as `slidearena --headless` starts them (the boot scene with every manager, then the scene
// asked for on top), run for WARM_UP_SECONDS of virtual time so that the splash, the loading
// overlay and start-up are behind them, and then timed frame by frame. One benchmark per
// start: a normal boot (which ends in the tutorial for a new player), an arena and the
// sandbox. Each reports the time of a frame and `allocs_per_frame`, the operator new calls of
// the timed frames; its label names the scenes loaded when the timing began, so a start that
// left its scene shows it.
//
// Then a fight of 20 characters on arena "3" (a level row of 20 characters and a long clock),
// timed from the first wave's landing while at least half the field still stands: when a
// match thins out below that, the next one (the next seed) is set up untimed. Reported: the
// headless frame with `sim_seconds_per_second` and its allocations split by whether the frame
// made or destroyed an object, and the frame drawn at 540 × 960 by four
// painting threads, as the window draws it.
//
//     bench_scenes --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// The timed fight plays as many frames as the machine's speed allows, so two builds play
// different frames of it; BM_Match20/iterations:3000 plays the same 3000 frames each time, to
// count what one build saves over another:
//
//     valgrind --tool=callgrind --toggle-collect='*Fight::Play*'
//         bench_scenes --benchmark_filter='BM_Match20/iterations'

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "GameRun.h"
#include "app/Sandbox.h"
#include "data/LevelData.h"
#include "match/flow/GameManager.h"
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
constexpr double MATCH_WARM_UP_SECONDS = 10.0;

void RunScene(benchmark::State& state, const std::string& scene) {
    GameRun run(scene);
    run.WarmUp(WARM_UP_SECONDS);
    state.SetLabel(run.LoadedScenes());
    const long before = allocation_counter::Allocations();
    for (auto _ : state) {
        run.Frame();
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(allocation_counter::PerFrame(before, state.iterations()));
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

// A 20-character fight kept going: matches one after another, each timed while crowded.
class Fight {
  public:
    explicit Fight(benchmark::State& state, int paintThreads = 0)
        : state_(state), paintThreads_(paintThreads) {
        SetUp();
    }

    // One timed frame; a match that has thinned out makes way, untimed, for the next.
    void Frame() {
        const long before = allocation_counter::Allocations();
        const std::uint64_t comingAndGoing = ObjectsComingAndGoing();
        Play();
        const long allocated = allocation_counter::Allocations() - before;
        allocations_ += allocated;
        if (ObjectsComingAndGoing() != comingAndGoing) {
            ++changingFrames_;
            changingAllocations_ += allocated;
        }
        if (Thinned()) {
            state_.PauseTiming();
            SetUp();
            state_.ResumeTiming();
        }
    }

    long allocations() const { return allocations_; }
    // The frames in which some object was made or destroyed (a box, an item, a kill's effect,
    // a fallen character), and what they allocated.
    long changingFrames() const { return changingFrames_; }
    long changingAllocations() const { return changingAllocations_; }

  private:
    // The timed frame alone, kept out of line so that an instruction counter can count it
    // apart from the untimed set-up: valgrind --tool=callgrind --toggle-collect='*Fight::Play*'
    [[gnu::noinline]] void Play() { run_->Frame(); }

    std::uint64_t ObjectsComingAndGoing() {
        return run_->world().objectsMade() + run_->world().objectsDestroyed();
    }

    bool Thinned() const {
        return !GameManager::HasInstance() ||
               GameManager::Instance()->GameState() == GameState::End ||
               static_cast<int>(GameManager::Instance()->charactersAlive.size()) <
                   MATCH_CHARACTERS / 2;
    }

    void SetUp() {
        render_.reset();
        picture_.reset();
        run_.reset();
        run_ =
            std::make_unique<GameRun>("3", LevelData{1, MATCH_SECONDS, MATCH_CHARACTERS}, ++seed_);
        run_->WarmUp(MATCH_WARM_UP_SECONDS);
        if (paintThreads_ > 0) {
            picture_ =
                std::make_unique<engine::FrameBuffer>(SCREEN_WIDTH, SCREEN_HEIGHT, paintThreads_);
            render_ = std::make_unique<engine::RenderSystem>(run_->world(), *picture_, true);
        }
        ++matches_;
        state_.SetLabel(std::to_string(matches_) + " matches");
    }

    benchmark::State& state_;
    int paintThreads_;
    uint64_t seed_ = 0;
    int matches_ = 0;
    long allocations_ = 0;
    long changingFrames_ = 0;
    long changingAllocations_ = 0;
    std::unique_ptr<GameRun> run_;
    std::unique_ptr<engine::FrameBuffer> picture_;
    std::unique_ptr<engine::RenderSystem> render_;
};

// The fight headless: no drawing.
void BM_Match20(benchmark::State& state) {
    Fight fight(state);
    for (auto _ : state) {
        fight.Frame();
    }
    const auto frames = static_cast<double>(state.iterations());
    const auto changing = static_cast<double>(fight.changingFrames());
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(fight.allocations()) / frames);
    // Split by whether the frame made or destroyed an object: those may allocate, the rest
    // not.
    state.counters["changing_frames"] = benchmark::Counter(changing / frames);
    state.counters["allocs_per_changing_frame"] = benchmark::Counter(
        changing > 0.0 ? static_cast<double>(fight.changingAllocations()) / changing : 0.0);
    state.counters["allocs_per_other_frame"] = benchmark::Counter(
        frames > changing ? static_cast<double>(fight.allocations() - fight.changingAllocations()) /
                                (frames - changing)
                          : 0.0);
    // Virtual seconds played per second of the machine's time.
    state.counters["sim_seconds_per_second"] = benchmark::Counter(
        FRAME * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The fight drawn every frame into a 540 × 960 picture by `threads` painting threads.
void BM_Match20Drawn(benchmark::State& state) {
    Fight fight(state, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        fight.Frame();
    }
}

BENCHMARK(BM_NormalBoot)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Arena)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sandbox)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Match20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Match20)->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Match20Drawn)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
