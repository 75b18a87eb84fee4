// The countdown bar over a character: its fill follows the x scale of the fill object, and an
// empty bar shows only its frame.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/render/RecordingPainter.h"
#include "engine/render/WorldRenderer.h"
#include "match/view/BarRenderer.h"
#include "support/WorldFixture.h"

namespace {

using namespace engine;
using testing_support::RecordingPainter;

// Renders a bar through a real camera into a recording painter and compares the rectangles filled
// in the bar's own colour with sizes worked out from the camera scale. The fill object's x scale
// drives the width, and the bar's own value takes over when there is no fill object.
class BarRendererTest : public testing_support::WorldFixture {};

TEST_F(BarRendererTest, TheFillGrowsFromTheLeftAsItsObjectIsScaled) {
    Screen::SetSize(540, 960);
    auto* camera = GameObject::Create("Camera")->AddComponent<Camera>();
    camera->transform().SetPosition({0, 20, 0});
    camera->orthographicSize = 10.0f;
    // Pixels per world unit: orthographicSize is half the visible height, so 20 units span the
    // picture. At the full height of 960 that is 48.
    const float ppu = camera->PixelRect().height / 20.0f;
    const Color mark{0.9f, 0.1f, 0.3f};
    GameObject* holder = GameObject::Create("SliderSlideHolder");
    auto* bar = holder->AddComponent<BarRenderer>();
    bar->size = {2.0f, 0.4f};
    bar->fillColor = mark;
    GameObject* fill = GameObject::Create("SliderSlide", holder);
    bar->fill = fill;
    WorldRenderer renderer;
    RecordingPainter painter(540, 960);
    // The frame takes 18% of the bar's height and at least one pixel. At 48 pixels per unit that
    // is 0.4 * 48 * 0.18 = 3.456.
    const float border = std::max(1.0f, 0.4f * ppu * 0.18f);
    // The bar is 2 units wide around the centre at x = 270, so its left edge is one unit to the
    // left: 270 - 48 + 3.456 = 225.456. This stays the same for every fraction.
    const float left = 270.0f - ppu + border;
    for (const float fraction : {0.25f, 1.0f, 1.5f}) {
        SCOPED_TRACE(fraction);
        fill->transform().SetLocalScale({fraction, 1.0f, 1.0f});
        Step();
        painter.Reset();
        renderer.Render(painter);
        const auto fills = painter.FillsOf(mark);
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_NEAR(fills[0].bounds.x, left, 0.5f);
        // The room inside the frame is 96 - 6.912 = 89.088 pixels, so 0.25 gives 22.272. A scale
        // of 1.5 is cut to 1 and fills the same 89.088 as a full bar.
        EXPECT_NEAR(fills[0].bounds.width, (2.0f * ppu - 2.0f * border) * std::min(fraction, 1.0f),
                    0.5f);
    }
    fill->transform().SetLocalScale({0.0f, 1.0f, 1.0f});
    Step();
    painter.Reset();
    renderer.Render(painter);
    EXPECT_TRUE(painter.FillsOf(mark).empty());
    EXPECT_FALSE(painter.fills.empty());  // the frame

    bar->fill = nullptr;
    bar->value = 0.5f;
    EXPECT_FLOAT_EQ(bar->fraction(), 0.5f);  // without a fill object, its own value
}

}  // namespace
