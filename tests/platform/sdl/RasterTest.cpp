// The SDL painter's pixels: exact coverage at the edges, holes that stay empty, clips and
// opacity, gradients, textures and text.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/render/Texture.h"
#include "platform/sdl/FrameBuffer.h"

namespace {

using namespace engine;

// Paints red shapes on a 200 by 120 picture that the constructor clears to black, then reads
// single pixels or sums the red over a box and compares the result with plain geometry. Since the
// ground is black, the red channel doubles as a measure of coverage or opacity. The last test
// stands apart: it sends one list of paint calls to two pictures that differ in their third
// constructor argument, 1 and 4, and compares them pixel by pixel.
class RasterTest : public testing::Test {
  protected:
    RasterTest() { painter().Clear(Color::black()); }
    Painter& painter() { return picture.painter(); }
    // The red channel of a pixel, 0..255.
    int Red(int x, int y) const { return static_cast<int>((picture.PixelAt(x, y) >> 16) & 0xFF); }
    // How much red lies in a box, in pixels' worth.
    double RedArea(int x0, int y0, int x1, int y1) const {
        double sum = 0.0;
        // The box is half-open: column x1 and row y1 are left out, so two boxes that share an edge
        // never count a pixel twice.
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                // A pixel three quarters covered adds about 0.75, which lets the sum be compared
                // directly with an area in square pixels.
                sum += Red(x, y) / 255.0;
            }
        }
        return sum;
    }

    FrameBuffer picture{200, 120};
};

TEST_F(RasterTest, EdgePixelsGetTheShareOfThemTheShapeCovers) {
    // The rectangle spans x 10.25 to 20.75 and y 5 to 9. Columns 10 and 20 are covered by 0.75,
    // and 0.75 * 255 is about 191; columns 11 to 19 and rows 5 to 8 are full.
    painter().FillRect({10.25f, 5.0f, 10.5f, 4.0f}, Color(1, 0, 0));
    EXPECT_NEAR(Red(10, 6), 191, 2);  // three quarters inside
    for (int x = 11; x < 20; ++x) {
        EXPECT_EQ(Red(x, 6), 255);
    }
    EXPECT_NEAR(Red(20, 6), 191, 2);
    EXPECT_EQ(Red(21, 6), 0);
    EXPECT_EQ(Red(9, 6), 0);
    EXPECT_EQ(Red(15, 4), 0);
    EXPECT_EQ(Red(15, 9), 0);
    // Each row holds 0.75 + 9 + 0.75 = 10.5 pixels of red, over 4 rows. The tolerance leaves room
    // for rounding the edge pixels to 8 bits.
    EXPECT_NEAR(RedArea(0, 0, 40, 20), 10.5 * 4.0, 0.1);
}

TEST_F(RasterTest, CirclesAndRingsCoverTheirAreaAndHolesStayEmpty) {
    const double pi = std::numbers::pi;
    painter().FillCircle({50.0f, 50.0f}, 20.0f, Color(1, 0, 0));
    // The circle reaches from 30 to 70, so the box holds all of it with 5 pixels to spare. One
    // percent of its area is about 12.6 pixels.
    EXPECT_NEAR(RedArea(25, 25, 75, 75), pi * 400.0, pi * 400.0 * 0.01);
    // A stroke lies half on each side of its radius: width 6 on radius 20 makes a ring from 17 to
    // 23.
    painter().StrokeCircle({140.0f, 50.0f}, 20.0f, Color(1, 0, 0), 6.0f);
    EXPECT_NEAR(RedArea(110, 20, 170, 80), pi * (23.0 * 23.0 - 17.0 * 17.0), 20.0);
    EXPECT_EQ(Red(140, 50), 0);
    // This pixel is about 13.5 from the centre, inside the hole; the one at y 30 is about 19.5
    // away, well within the ring.
    EXPECT_EQ(Red(140, 36), 0);
    EXPECT_EQ(Red(140, 30), 255);
}

TEST_F(RasterTest, ClipsIntersectAndOpacityMultiplies) {
    painter().PushClip({20, 20, 60, 60});
    // The first clip covers x and y from 20 to 80, the second x 50 to 150 and y 0 to 100. Together
    // they leave x 50 to 80 and y 20 to 80, far edges excluded, and the pixels below sit on both
    // sides of those borders.
    painter().PushClip({50, 0, 100, 100});
    painter().FillRect({0, 0, 200, 120}, Color(1, 0, 0));
    painter().PopClip();
    EXPECT_EQ(Red(49, 30), 0);
    EXPECT_EQ(Red(50, 30), 255);
    EXPECT_EQ(Red(79, 79), 255);
    EXPECT_EQ(Red(80, 30), 0);
    EXPECT_EQ(Red(60, 19), 0);
    // The outer clip has to go too: the boxes drawn next start at x 150, outside it.
    painter().PopClip();
    painter().PushOpacity(0.5f);
    painter().PushOpacity(0.5f);
    // Under both opacities the red is 0.5 * 0.5 * 255, about 64. After one pop the next box gets a
    // single 0.5, about 128.
    painter().FillRect({150, 0, 50, 50}, Color(1, 0, 0));
    painter().PopOpacity();
    painter().FillRect({150, 60, 50, 50}, Color(1, 0, 0));
    painter().PopOpacity();
    EXPECT_NEAR(Red(170, 20), 64, 2);
    EXPECT_NEAR(Red(170, 80), 128, 2);
}

TEST_F(RasterTest, GradientsRunFromTheirFirstColourToTheirSecond) {
    Path box;
    box.AddRect({0, 0, 200, 20});
    painter().FillPath(box, Paint::Linear({0, 0}, Color(0, 0, 0), {200, 0}, Color(1, 0, 0)));
    // Red grows by 255 / 200, about 1.3 a pixel: near 3 at x 2, 128 in the middle and 252 at x
    // 197.
    EXPECT_LT(Red(2, 10), 10);
    EXPECT_NEAR(Red(100, 10), 128, 6);
    EXPECT_GT(Red(197, 10), 245);
    // The glow covers y 50 to 110, clear of the strip above, so its red is not mixed with the
    // gradient's. Row 109 is just inside its rim.
    painter().FillGlow({100, 80}, 30.0f, Color(1, 0, 0));
    EXPECT_GT(Red(100, 80), 245);
    EXPECT_LT(Red(100, 109), 20);
    EXPECT_LT(Red(100, 95), Red(100, 85));
}

TEST_F(RasterTest, TexturesScaleAndTintWhenCopiedAndStayExactWhenNot) {
    const uint32_t red = Texture::Pack(Color(1, 0, 0));
    const uint32_t black = Texture::Pack(Color(0, 0, 0));
    // The texels run row by row from the top: red, black, then black, red.
    const Texture quarters(2, 2, std::vector<uint32_t>{red, black, black, red});
    // Each texel becomes a 20 by 20 block. The samples keep well away from the borders at 20,
    // where scaling may blend neighbours.
    painter().DrawTexture(quarters, {0, 0, 40, 40});
    EXPECT_EQ(Red(5, 5), 255);
    EXPECT_EQ(Red(35, 5), 0);
    EXPECT_EQ(Red(35, 35), 255);
    // Here one texel falls on exactly one pixel, so neighbours must not mix: the tint halves the
    // red one and the black one stays 0.
    painter().DrawTexture(quarters, {100, 10, 2, 2}, Color(0.5f, 1, 1));
    EXPECT_NEAR(Red(100, 10), 128, 1);
    EXPECT_EQ(Red(101, 10), 0);
    // Turned a quarter: the top-left red quarter goes to the top right.
    painter().DrawTexture(quarters, {150, 60, 40, 40}, Color::white(), nullptr, 90.0f);
    EXPECT_EQ(Red(185, 65), 255);
    EXPECT_EQ(Red(155, 65), 0);
}

TEST_F(RasterTest, TextIsDrawnInItsBoxAndMeasuredByItsLength) {
    TextStyle style;
    style.size = 24.0f;
    style.color = Color(1, 0, 0);
    style.align = TextAlign::Center;
    style.verticalAlign = TextVerticalAlign::Middle;
    painter().DrawText("SLIDE", {0, 0, 200, 60}, style);
    EXPECT_GT(RedArea(0, 0, 200, 60), 50.0);
    EXPECT_EQ(RedArea(0, 0, 60, 60), 0.0);  // centred: nothing at the left
    EXPECT_EQ(RedArea(0, 60, 200, 120), 0.0);
    const Vector2 one = painter().MeasureText("SLIDE", style);
    const Vector2 two = painter().MeasureText("SLIDE SLIDE", style);
    EXPECT_GT(two.x, one.x * 1.8f);
    // The limit has room for one word but not for two, so the text breaks at the space: one word
    // wide, two lines high.
    const Vector2 wrapped = painter().MeasureText("SLIDE SLIDE", style, one.x * 1.2f);
    EXPECT_NEAR(wrapped.x, one.x, 1.0f);
    EXPECT_NEAR(wrapped.y, one.y * 2.0f, 1.0f);
}

// Everything at once, drawn by one thread and by bands on several: the same pixels.
TEST(RasterBandsTest, BandsOfRowsOnSeveralThreadsPaintWhatOneThreadPaints) {
    // Painting happens when the picture is finished: what is drawn must live until then.
    const Texture dots(
        2, 1,
        std::vector<uint32_t>{Texture::Pack(Color(1, 0, 0)), Texture::Pack(Color(0, 1, 0, 0.5f))});
    // Both pictures get the same calls in the same order. The order matters, because the
    // half-transparent circles overlap and blend.
    const auto draw = [&dots](Painter& p) {
        p.Clear(Color(0.1f, 0.1f, 0.1f));
        for (int i = 0; i < 40; ++i) {
            const auto f = static_cast<float>(i);
            p.FillCircle({10.0f + f * 4.5f, 20.0f + f * 6.7f}, 8.0f + f, Color(1, 0.5f, 0, 0.5f));
        }
        p.PushClip({20, 50, 150, 200});
        p.FillGlow({100, 150}, 120.0f, Color(0, 0.6f, 1));
        p.StrokeRect({30, 60, 120, 180}, Color(1, 1, 1), 3.0f, 12.0f);
        p.PopClip();
        p.DrawTexture(dots, {40, 200, 100, 60}, Color::white(), nullptr, 30.0f);
        TextStyle style;
        style.size = 30.0f;
        style.outlineColor = Color(0, 0, 0);
        style.outlineWidth = 2.0f;
        p.DrawText("Bands", {0, 120, 200, 40}, style);
    };
    FrameBuffer one(200, 300, 1);
    FrameBuffer four(200, 300, 4);
    draw(one.painter());
    draw(four.painter());
    int differing = 0;
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 200; ++x) {
            // Differences are counted rather than checked one by one, so a mismatch gives one
            // failure with its extent instead of up to 60000.
            differing += one.PixelAt(x, y) != four.PixelAt(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
}

}  // namespace
