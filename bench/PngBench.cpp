// Saving the simulator's report picture: 1080×1560 of flat paper, three charts with grid lines,
// bars, a line and their labels, drawn with the frame buffer's painter. SDL_image's writer
// against the game's own encoder, with and without the file (the atomic write syncs it to the
// disk); `bytes` is the size of the PNG. Goal: the game's own save under 20 ms, a small part
// of a simulation's bookkeeping.

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/Painter.h"
#include "engine/render/PngEncoder.h"
#include "platform/sdl/FrameBuffer.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

// The tops passed to Chart (60, 570 and 1080) are laid out for this size: the last chart's axis
// labels end at 1080 + 50 + 350 + 6 + 26 = 1512, inside the 1560 rows.
constexpr int WIDTH = 1080;
constexpr int HEIGHT = 1560;
constexpr Color PAPER{0.97f, 0.97f, 0.95f};
constexpr Color INK{0.15f, 0.15f, 0.2f};
constexpr Color GRID{0.8f, 0.8f, 0.82f};
constexpr Color BARS[] = {{0.93f, 0.68f, 0.12f}, {0.2f, 0.65f, 0.35f}};
constexpr Color LINE{0.2f, 0.45f, 0.85f};

void Label(Painter& painter, const std::string& text, const Rect& box, float size) {
    TextStyle style;
    style.size = size;
    style.color = INK;
    style.verticalAlign = TextVerticalAlign::Middle;
    painter.DrawText(text, box, style);
}

// A chart's frame at `top`; returns its plot area.
Rect Chart(Painter& painter, float top, const std::string& title) {
    // For the first chart, with `top` 60, the plot runs from x 120 to 1020 and from y 110 to 460.
    // The 50 units above it hold the title, the margin to its left the scale.
    const Rect plot{120.0f, top + 50.0f, WIDTH - 180.0f, 350.0f};
    Label(painter, title, {60.0f, top, WIDTH - 120.0f, 40.0f}, 30.0f);
    painter.FillRect(plot, Color::white());
    // Only the three inner quarter lines are drawn; the plot's edges belong to the frame, which is
    // stroked afterwards so that it covers the ends of the grid lines.
    for (int i = 1; i < 4; ++i) {
        const float y = plot.y + plot.height * static_cast<float>(i) / 4.0f;
        painter.DrawLine({plot.x, y}, {plot.x + plot.width, y}, GRID, 1.0f);
    }
    painter.StrokeRect(plot, INK, 2.0f);
    // The box is 24 high and starts 12 above the edge, so Label's middle alignment centres the
    // number on the line it names.
    Label(painter, "100", {50.0f, plot.y - 12.0f, 60.0f, 24.0f}, 20.0f);
    Label(painter, "0", {50.0f, plot.y + plot.height - 12.0f, 60.0f, 24.0f}, 20.0f);
    Label(painter, "match 1", {plot.x, plot.y + plot.height + 6.0f, 200.0f, 26.0f}, 20.0f);
    Label(painter, "match 200",
          {plot.x + plot.width - 120.0f, plot.y + plot.height + 6.0f, 120.0f, 26.0f}, 20.0f);
    return plot;
}

void Bars(Painter& painter, const Rect& plot, int count, Color color) {
    const float width = plot.width / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        // A sine of the index gives uneven bars that are the same on every run, so the PNG's size
        // stays comparable. Heights lie between 0.2 and 0.95 of the plot; bar 0 gets 0.2, or 70 of
        // 350.
        const float height =
            plot.height * (0.2f + 0.75f * std::abs(std::sin(static_cast<float>(i) * 1.3f)));
        // Each bar leaves 2 units free on both sides of its slot: 16 bars in 900 get slots of
        // 56.25 and are 52.25 wide. `count` must keep the slots wider than 4.
        painter.FillRect({plot.x + width * static_cast<float>(i) + 2.0f,
                          plot.y + plot.height - height, width - 4.0f, height},
                         color);
    }
}

// The picture each benchmark saves or encodes. They build it before their timing loop, so drawing
// the charts is not part of the measured time.
class Report {
  public:
    Report() {
        Painter& painter = picture.painter();
        painter.Clear(PAPER);
        // Chart runs first, as an argument, so its paper, grid and frame lie under the bars.
        Bars(painter, Chart(painter, 60.0f, "Coins per match"), 16, BARS[0]);
        const Rect levels = Chart(painter, 570.0f, "Level reached against matches played");
        std::vector<Vector2> line;
        for (int match = 0; match < 200; ++match) {
            // The sine makes the climb waver, and can push early matches below zero: match 11
            // gives 0.44 - 0.95, floored to -1, which the max below lifts to 0. The sum stays
            // under 9, so the line never leaves the plot.
            const float level = std::floor(static_cast<float>(match) / 25.0f +
                                           std::sin(static_cast<float>(match) * 0.4f));
            // Dividing by 199 puts the first of the 200 points on the plot's left edge and the
            // last on its right edge.
            line.push_back(
                {levels.x + levels.width * static_cast<float>(match) / 199.0f,
                 levels.y + levels.height - levels.height * std::max(0.0f, level) / 9.0f});
        }
        painter.StrokePolyline(line, LINE, 4.0f, false);
        Bars(painter, Chart(painter, 1080.0f, "Win rate by level row"), 8, BARS[1]);
        picture.PixelAt(0, 0);  // paints what is recorded
    }
    // BM_EncodeReport writes no file; remove then just returns false.
    ~Report() { fs::remove(file); }

    FrameBuffer picture{WIDTH, HEIGHT};
    // The process id keeps two runs at the same time from writing to one file.
    fs::path file =
        fs::temp_directory_path() / ("sa-bench-report-" + std::to_string(::getpid()) + ".png");
};

void BM_SaveReportSdlImage(benchmark::State& state) {
    Report report;
    for (auto _ : state) {
        // Zero means success. On failure the return also skips the file_size call below, which
        // would throw if no file had been written.
        if (IMG_SavePNG(report.picture.surface(), report.file.c_str()) != 0) {
            state.SkipWithError(IMG_GetError());
            return;
        }
    }
    state.counters["bytes"] = static_cast<double>(fs::file_size(report.file));
}

void BM_SaveReportEncoder(benchmark::State& state) {
    Report report;
    for (auto _ : state) {
        report.picture.SavePng(report.file);
    }
    state.counters["bytes"] = static_cast<double>(fs::file_size(report.file));
}

void BM_EncodeReport(benchmark::State& state) {
    Report report;
    SDL_Surface* surface = report.picture.surface();
    // SDL gives the pitch in bytes while the rows are read as 32-bit pixels, hence the division:
    // an unpadded row of 1080 pixels is 4320 bytes and gives 1080. The pitch is passed separately
    // because rows may be padded beyond the width.
    const PixelRows rows{surface->w, surface->h, static_cast<const uint32_t*>(surface->pixels),
                         surface->pitch / 4};
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = PngEncoder::Encode(rows).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

BENCHMARK(BM_SaveReportSdlImage)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveReportEncoder)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_EncodeReport)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
