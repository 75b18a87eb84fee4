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

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "AllocationCounter.h"
#include "ads/AdsSettings.h"
#include "app/GameScenes.h"
#include "app/Sandbox.h"
#include "data/LevelDataController.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/io/DataDirectory.h"
#include "engine/io/Preferences.h"
#include "engine/services/ServiceSettings.h"
#include "engine/services/ads/TestAdScreen.h"
#include "platform/sdl/FrameBuffer.h"
#include "platform/sdl/RenderSystem.h"

namespace {

constexpr double FRAME = 1.0 / 60.0;
// Past the splash, the loading overlay, the app-open ad and start-up's fallback switch.
constexpr double WARM_UP_SECONDS = 12.0;
constexpr int SCREEN_WIDTH = 540;
constexpr int SCREEN_HEIGHT = 960;
// The match: the biggest the game is built for, and a clock that outlasts the timing.
constexpr int MATCH_CHARACTERS = 20;
constexpr int MATCH_SECONDS = 100000;
// Past the characters' arrival, the countdown and the first wave's landing.
constexpr double MATCH_WARM_UP_SECONDS = 16.0;

// A data directory of its own for one run, removed with everything in it afterwards: the
// save, the preferences and the caches the boot writes never reach a person's home.
class ScratchDataDirectory {
  public:
    ScratchDataDirectory() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "slidearena-scenesbench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a data directory under " + pattern);
        }
        path_ = pattern;
        engine::DataDirectory::Set(path_);
    }
    ScratchDataDirectory(const ScratchDataDirectory&) = delete;
    ScratchDataDirectory& operator=(const ScratchDataDirectory&) = delete;
    ~ScratchDataDirectory() {
        engine::DataDirectory::Set({});
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

  private:
    std::filesystem::path path_;
};

// The game as a headless run has it: the settings at their defaults, a fixed seed, quiet
// logging, a simulated ad viewer, the boot scene and then `scene` (none for a normal boot).
class GameRun {
  public:
    // `level`, when given, is the row the match in `scene` plays instead of the save's.
    explicit GameRun(const std::string& scene, std::optional<LevelData> level = std::nullopt) {
        engine::DeclareServiceSettings();
        DeclareAdsSettings();
        engine::Settings::ResetValues();
        // Offline, a fetch would end in an error line after its time-out; with no answer at
        // all start-up goes on through its fallback just the same, and the output stays clean.
        engine::Settings::Set("remote_config.fetch", "never");
        engine::Log::SetStderrLevel(engine::LogLevel::Error);
        engine::Random::InitState(1);
        engine::Input::Driver::Reset();
        engine::Screen::SetSize(SCREEN_WIDTH, SCREEN_HEIGHT);
        engine::Preferences::Reset();
        engine::TestAdScreen::SetViewer(engine::AdViewer::Simulated);
        world_ = std::make_unique<engine::World>();
        app::RegisterGameScenes(*world_);
        world_->LoadSceneAsync(app::BOOT_SCENE, engine::LoadSceneMode::Single);
        if (level) {
            // The level table is read first, so the match takes this row rather than choose.
            while (!LevelDataController::HasInstance()) {
                Frame();
            }
            LevelDataController::Instance()->LoadData();
            LevelDataController::Instance()->currentLevel = *level;
        }
        if (!scene.empty()) {
            world_->LoadSceneAsync(scene, engine::LoadSceneMode::Additive);
        }
    }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;
    ~GameRun() { world_.reset(); }

    void Frame() {
        ++frames_;
        engine::Input::Driver::BeginFrame();
        world_->Frame(static_cast<float>(FRAME), static_cast<double>(frames_) * FRAME);
    }

    void WarmUp(double seconds = WARM_UP_SECONDS) {
        while (static_cast<double>(frames_) * FRAME < seconds) {
            Frame();
        }
    }

    engine::World& world() { return *world_; }

    // "Boot+Tutorial": the loaded scenes, the active one marked with a star.
    std::string LoadedScenes() const {
        std::string names;
        for (const engine::Scene* scene : world_->loadedScenes()) {
            names += (names.empty() ? "" : "+") + scene->name();
            if (scene == world_->GetActiveScene()) {
                names += "*";
            }
        }
        return names;
    }

  private:
    ScratchDataDirectory data_;
    std::unique_ptr<engine::World> world_;
    long frames_ = 0;
};

void RunScene(benchmark::State& state, const std::string& scene) {
    GameRun run(scene);
    run.WarmUp();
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
