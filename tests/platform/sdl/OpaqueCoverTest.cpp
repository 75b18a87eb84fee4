// A band of rows is painted from the last opaque thing drawn across all of it: what lies
// under a full-width opaque panel is skipped. Everything that lets any of it show (a hint of
// transparency, a faded group, a notch, a clip, a pixel short of a side or a row) keeps it.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/render/Path.h"
#include "platform/sdl/FrameBuffer.h"

namespace {

using namespace engine;

constexpr int WIDTH = 200;
constexpr int HEIGHT = 192;  // three bands of rows
const Color GREEN{0, 1, 0};

struct CoverCase {
    const char* what;
    std::function<void(Painter&)> panel;
    int x;
    int y;
    bool redShows;  // the red below shows at (x, y)
};

void Panel(Painter& p, const Rect& r, Color c = GREEN, float corner = 0.0f) {
    p.FillRect(r, c, corner);
}

// Skipping what is covered must not change a single pixel, so the test looks at the picture alone:
// pure green where the panel covers, some red left where it doesn't.
TEST(OpaqueCoverTest, OnlyWhatCannotShowIsSkipped) {
    const std::vector<CoverCase> cases{
        {"an opaque panel over the middle band",
         [](Painter& p) {
             // Fills rows 64 to 127, exactly the second band.
             Panel(p, {0, 64, 200, 64});
         },
         100, 96, false},
        {"the band above it",
         [](Painter& p) {
             // Row 40 is in the first band, which this panel doesn't touch.
             Panel(p, {0, 64, 200, 64});
         },
         100, 40, true},
        {"a rounded panel reaching past the screen",
         [](Painter& p) {
             // The upper corners end at x = 10 and row 50, and the lower ones lie below the
             // picture, so the third band, rows 128 to 191, is covered from side to side.
             Panel(p, {-10, 30, 220, 200}, GREEN, 20.0f);
         },
         100, 150, false},
        {"beside the corner of a rounded panel over a band",
         [](Painter& p) {
             // The curve reaches down to row 70, into the band that starts at 64. On row 66 the
             // panel begins about 0.3 of a pixel from the left edge, so pixel 0 keeps some red.
             Panel(p, {0, 50, 200, 100}, GREEN, 20.0f);
         },
         0, 66, true},
        {"a hint of transparency",
         [](Painter& p) {
             // One hundredth of the red stays, about 2.5 of 255, which is still more than 0.
             Panel(p, {0, 0, 200, 192}, Color(0, 1, 0, 0.99f));
         },
         100, 96, true},
        {"a faded group",
         [](Painter& p) {
             // The panel's own colour is opaque; the group makes it transparent, so the colour
             // alone doesn't decide.
             p.PushOpacity(0.99f);
             Panel(p, {0, 0, 200, 192});
             p.PopOpacity();
         },
         100, 96, true},
        {"a notch in the panel",
         [](Painter& p) {
             // The outline's bounds span the whole picture, yet the notch from x = 90 to 110 runs
             // down to row 120 and leaves (100, 96) bare.
             Path notched;
             notched.AddPolygon(std::vector<Vector2>{
                 {0, 0}, {90, 0}, {90, 120}, {110, 120}, {110, 0}, {200, 0}, {200, 192}, {0, 192}});
             p.FillPath(notched, Paint(GREEN));
         },
         100, 96, true},
        {"a clip over half of it",
         [](Painter& p) {
             // The panel spans the picture, but the clip ends it at x = 100.
             p.PushClip({0, 0, 100, 192});
             Panel(p, {0, 0, 200, 192});
             p.PopClip();
         },
         150, 96, true},
        {"a pixel short of the right side",
         [](Painter& p) {
             Panel(p, {0, 0, 199, 192});
         },
         199, 96, true},
        {"a few rows short of the band",
         [](Painter& p) {
             // Rows 70 to 127 are filled, so rows 64 to 69 of the band stay red.
             Panel(p, {0, 70, 200, 58});
         },
         100, 66, true},
    };
    for (const CoverCase& c : cases) {
        SCOPED_TRACE(c.what);
        FrameBuffer picture(WIDTH, HEIGHT, 1);
        Painter& painter = picture.painter();
        painter.Clear(Color::black());
        painter.FillRect({0, 0, 200, 192}, Color(1, 0, 0));
        c.panel(painter);
        const uint32_t red = (picture.PixelAt(c.x, c.y) >> 16) & 0xFFu;
        if (c.redShows) {
            EXPECT_GT(red, 0u);
        } else {
            EXPECT_EQ(picture.PixelAt(c.x, c.y), 0xFF00FF00u);
        }
    }
}

TEST(OpaqueCoverTest, WhatIsDrawnOverAPanelShowsInEveryBand) {
    FrameBuffer picture(WIDTH, HEIGHT, 2);
    Painter& painter = picture.painter();
    painter.Clear(Color::black());
    painter.FillRect({0, 0, 200, 192}, Color(1, 0, 0));
    Panel(painter, {0, 0, 200, 192});
    // At x = 100 the circle spans rows 6 to 186, so the three rows tested, one in each band, all
    // meet it. The corner at (2, 2) lies outside it and stays green.
    painter.FillCircle({100, 96}, 90.0f, Color(0, 0, 1));
    for (const int y : {20, 96, 170}) {
        EXPECT_EQ(picture.PixelAt(100, y), 0xFF0000FFu) << y;
    }
    EXPECT_EQ(picture.PixelAt(2, 2), 0xFF00FF00u);
}

}  // namespace
