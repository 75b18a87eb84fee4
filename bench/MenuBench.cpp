// What a frame of the main menu costs, drawn at 540 × 960 as the window draws it: the menu
// itself (the character turning, the play button breathing) and the menu with the skin shop
// open over it (the grid of tiles with their pictures). Both start as a returning player's
// run starts: the boot scene, start-up, then "MainMenu", with a save past the tutorial and
// some coins; the shop is opened by its button and timed once its animation has played.
// Nothing changes while they are timed: no coins count, nobody types. Each reports the time
// of a frame and `allocs_per_frame`, the operator new calls of the timed frames; the argument
// is the number of painting threads (the window uses up to four), 0 for a frame that is not
// drawn, which shows what the game's side of the frame costs.
//
//     bench_menu --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "AllocationCounter.h"
#include "GameRun.h"
#include "data/DataManager.h"
#include "data/GameData.h"
#include "engine/core/GameObject.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataDirectory.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiScript.h"
#include "platform/sdl/FrameBuffer.h"
#include "platform/sdl/RenderSystem.h"

namespace {

using bench_support::GameRun;

// Past the splash, the loading overlay, the app-open ad and start-up.
constexpr double WARM_UP_SECONDS = 12.0;
// The shop's appearing and the camera's move out.
constexpr double SHOP_WARM_UP_SECONDS = 2.0;

// A player who has finished the tutorial: start-up goes straight to the menu.
void WriteReturningPlayersSave() {
    GameData record;
    record.coin = 450;
    record.level = 3;
    record.exp = 2;
    record.tutorials = {0};
    engine::AtomicFile::Write(engine::DataDirectory::Ensure() / "data.dat",
                              DataManager::EncodeRecord(record));
}

void Press(const std::string& button) {
    engine::GameObject* object = engine::FindUiObject(button);
    auto* pressed = object != nullptr ? object->GetComponent<engine::Button>() : nullptr;
    if (pressed == nullptr) {
        throw std::runtime_error("the menu has no button '" + button + "'");
    }
    pressed->onClick.Invoke();
}

void RunMenu(benchmark::State& state, bool shopOpen) {
    GameRun run("");
    WriteReturningPlayersSave();
    const int threads = static_cast<int>(state.range(0));
    std::optional<engine::FrameBuffer> picture;
    std::optional<engine::RenderSystem> render;
    if (threads > 0) {
        picture.emplace(bench_support::SCREEN_WIDTH, bench_support::SCREEN_HEIGHT, threads);
        render.emplace(run.world(), *picture, true);
    }
    run.WarmUp(WARM_UP_SECONDS);
    if (shopOpen) {
        Press("SkinShop");
        run.WarmUp(WARM_UP_SECONDS + SHOP_WARM_UP_SECONDS);
    }
    state.SetLabel(run.LoadedScenes());
    const long before = allocation_counter::Allocations();
    for (auto _ : state) {
        run.Frame();
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(allocation_counter::PerFrame(before, state.iterations()));
}

void BM_MainMenu(benchmark::State& state) {
    RunMenu(state, false);
}

void BM_SkinShop(benchmark::State& state) {
    RunMenu(state, true);
}

BENCHMARK(BM_MainMenu)->Arg(0)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkinShop)->Arg(0)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
