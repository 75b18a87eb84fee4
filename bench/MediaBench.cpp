// What showing a video costs the frame loop at 540 × 960: the main thread's part of a
// displayed frame (taking the frame that is due from the decoding thread and giving it to the
// image), with the decoder running a few frames ahead on its own thread as in a window, for
// the landscape view (540 × 304) and the vertical one (540 × 960). The clock advances a
// display frame (1/60 s) per iteration and the iterations are paced to the wall clock, so
// the decoder works at the speed a player sees; only the main thread's part is timed.
// `frames_shown` counts the iterations that got a new picture.
//
// For comparison, the decoder's own cost of one frame (decoding and scaling, off the main
// thread in the game) is timed with the main thread waiting for every frame.
//
//     bench_media --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include <unistd.h>

#include "engine/media/MediaSamples.h"
#include "engine/media/VideoDecoder.h"
#include "engine/render/Texture.h"

namespace {

constexpr double DISPLAY_FRAME = 1.0 / 60.0;

// A 540 × 960 phone video of busy pictures at 30 frames a second, made once per run and
// removed at its end.
struct SampleVideo {
    std::filesystem::path file = std::filesystem::temp_directory_path() /
                                 ("sa_bench_video_" + std::to_string(::getpid()) + ".mp4");
    SampleVideo() {
        testing_support::WriteVideo(
            file, {.width = 540, .height = 960, .frames = 90, .framesPerSecond = 30, .busy = true});
    }
    ~SampleVideo() {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
    }
    SampleVideo(const SampleVideo&) = delete;
    SampleVideo& operator=(const SampleVideo&) = delete;
};

const std::filesystem::path& Sample() {
    static const SampleVideo video;
    return video.file;
}

void MainThreadPerFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    engine::VideoDecoder decoder(Sample(), {.width = width, .height = height});
    // The view's picture, as the player hands frames to it.
    engine::TexturePtr shown = decoder.TakeDue(0.0, true);
    double time = 0.0;
    long fresh = 0;
    auto next = std::chrono::steady_clock::now();
    for (auto _ : state) {
        state.PauseTiming();
        next += std::chrono::microseconds(static_cast<long>(DISPLAY_FRAME * 1e6));
        std::this_thread::sleep_until(next);
        time += DISPLAY_FRAME;
        state.ResumeTiming();
        if (engine::TexturePtr due = decoder.TakeDue(time, false)) {
            shown = std::move(due);
            ++fresh;
        }
        benchmark::DoNotOptimize(shown);
    }
    state.counters["frames_shown"] =
        benchmark::Counter(static_cast<double>(fresh), benchmark::Counter::kAvgIterations);
}
BENCHMARK(MainThreadPerFrame)
    ->Args({540, 304})
    ->Args({540, 960})
    ->Iterations(240)
    ->Unit(benchmark::kMicrosecond);

void DecodeAndScalePerFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    engine::VideoDecoder decoder(Sample(), {.width = width, .height = height});
    double time = 0.0;
    (void)decoder.TakeDue(time, true);
    for (auto _ : state) {
        time += 1.0 / 30.0;
        benchmark::DoNotOptimize(decoder.TakeDue(time, true));
    }
}
BENCHMARK(DecodeAndScalePerFrame)
    ->Args({540, 304})
    ->Args({540, 960})
    ->Iterations(180)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
