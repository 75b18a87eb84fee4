// What the canvases draw through the painter: order, colour and opacity, fills and text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/render/Painter.h"
#include "engine/render/ScreenLayers.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

using engine::Color;
using engine::Rect;

namespace {

// Keeps what it was asked to draw: filled shapes by their bounds and colour, texts, clips.
class RecordingPainter : public engine::Painter {
  public:
    // One filled shape. Paths and textures both end up as a Fill in the same list, so the list
    // keeps the drawing order across the two kinds and its size counts them together.
    struct Fill {
        Rect bounds;
        Color color;
    };
    std::vector<Fill> fills;
    std::vector<std::pair<std::string, engine::TextStyle>> texts;
    std::vector<Rect> clips;

    // The expected rectangles in these tests are worked out for a screen of 540 by 960.
    int width() const override { return 540; }
    int height() const override { return 960; }
    void Clear(Color) override {}
    void FillPath(const engine::Path& path, const engine::Paint& paint) override {
        fills.push_back({path.Bounds(), paint.color});
    }
    // Keeps where the picture lands and its tint; the source part and the last argument are
    // dropped, so a test cannot check them here.
    void DrawTexture(const engine::Texture&, const Rect& dest, Color tint, const Rect*,
                     float) override {
        fills.push_back({dest, tint});
    }
    // The text is copied because a string_view does not own its characters and the list is read
    // after the drawing is over.
    void DrawText(std::string_view utf8, const Rect&, const engine::TextStyle& style) override {
        texts.emplace_back(std::string(utf8), style);
    }
    engine::Vector2 MeasureText(std::string_view, const engine::TextStyle&, float) override {
        return {};
    }
    // A clip is written down but not applied: fills keep their full bounds, and a partly shown
    // image can be told from its clip alone.
    void PushClip(const Rect& rect) override { clips.push_back(rect); }
    void PopClip() override {}
    void PushOpacity(float) override {}
    void PopOpacity() override {}
};

class DrawingTest : public testing_support::UiFixture {
  protected:
    // Made without a parent, so it is a root of its own beside the fixture's canvas and takes
    // nothing from it.
    engine::Canvas* SecondCanvas(int sortingOrder) {
        engine::GameObject* root = engine::RectTransform::Create("Other", nullptr)->gameObject();
        auto* other = root->AddComponent<engine::Canvas>();
        other->sortingOrder = sortingOrder;
        return other;
    }
    RecordingPainter painter;
};

constexpr Color RED{1, 0, 0};
constexpr Color BLUE{0, 0, 1};

}  // namespace

TEST_F(DrawingTest, CanvasesDrawInSortingOrderAndChildrenOverParents) {
    // The canvas that must come last is made and filled first, so drawing in order of creation
    // would fail the test.
    engine::Canvas* overlay = SecondCanvas(10);
    Panel("Top", overlay->gameObject())->color = BLUE;
    engine::Image* low = Panel("Low", Root());
    low->color = RED;
    Panel("OnLow", low->gameObject())->color = Color(0, 1, 0);
    engine::Canvas::DrawAll(painter);
    ASSERT_EQ(painter.fills.size(), 3u);
    EXPECT_EQ(painter.fills[0].color, RED);
    EXPECT_EQ(painter.fills[1].color, Color(0, 1, 0));
    EXPECT_EQ(painter.fills[2].color, BLUE) << "the higher sorting order comes last";
}

// The factors multiply per channel: red is 1 * 0.5 * 1 = 0.5, green is 1 * 0.5 * 0 = 0, and
// opacity is 0.8 from the image times 0.5 from the group = 0.4.
TEST_F(DrawingTest, GroupsTintsAndMaterialsMultiplyTheColour) {
    engine::Image* image = Panel("Image", Root());
    image->color = Color(1, 1, 1, 0.8f);
    image->tint = Color(0.5f, 0.5f, 0.5f);
    image->material = std::make_shared<engine::Material>();
    image->material->color = Color(1, 0, 1);
    Root()->AddComponent<engine::CanvasGroup>()->alpha = 0.5f;
    Panel("Hidden", Root())->gameObject()->AddComponent<engine::CanvasGroup>()->alpha = 0.0f;
    engine::Canvas::DrawAll(painter);
    ASSERT_EQ(painter.fills.size(), 1u) << "a fully transparent graphic is not drawn";
    const Color c = painter.fills[0].color;
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(c.g, 0.0f);
    EXPECT_FLOAT_EQ(c.a, 0.4f);
}

// The bar is 400 wide and centred, so it spans x from 70 to 470. A quarter of it is 100 wide: from
// the left it starts at 70, from the right at 470 - 100 = 370.
TEST_F(DrawingTest, AHorizontalFillShowsItsShareFromTheChosenSide) {
    engine::Image* bar = Panel("Bar", Root(), {}, {400, 40});
    bar->type = engine::Image::Type::Filled;
    bar->fillMethod = engine::Image::FillMethod::Horizontal;
    bar->fillAmount = 0.25f;
    engine::Canvas::DrawAll(painter);
    bar->fillOrigin = 1;
    engine::Canvas::DrawAll(painter);
    // The painter keeps adding to its lists, so the first clip belongs to the first pass and the
    // second to the pass with the other origin.
    ASSERT_EQ(painter.clips.size(), 2u);
    EXPECT_EQ(painter.clips[0], (Rect{70, 460, 100, 40}));
    EXPECT_EQ(painter.clips[1], (Rect{370, 460, 100, 40}));
}

TEST_F(DrawingTest, TextSizeFollowsTheCanvasScaleAndAlignmentMapsToTheStyle) {
    // Twice the screen on both axes, so the scale is 0.5 whichever axis the scaler follows, and a
    // font size of 60 is drawn at 30.
    canvas->GetComponent<engine::CanvasScaler>()->referenceResolution = {1080, 1920};
    auto* label = Panel("Label", Root())->gameObject()->AddComponent<engine::Text>();
    // The panel brings an image along; switched off, it leaves the text as the label's graphic.
    label->gameObject()->GetComponent<engine::Image>()->SetEnabled(false);
    label->text = "Loading..";
    label->fontSize = 60;
    label->alignment = engine::TextAnchor::LowerRight;
    engine::Canvas::DrawAll(painter);
    ASSERT_EQ(painter.texts.size(), 1u);
    EXPECT_EQ(painter.texts[0].first, "Loading..");
    EXPECT_FLOAT_EQ(painter.texts[0].second.size, 30.0f) << "half-size screen";
    EXPECT_EQ(painter.texts[0].second.align, engine::TextAlign::Right);
    EXPECT_EQ(painter.texts[0].second.verticalAlign, engine::TextVerticalAlign::Bottom);
}

TEST_F(DrawingTest, CanvasesJoinTheScreenLayersWhileAnyIsEnabled) {
    Panel("Image", Root());
    engine::ScreenLayers::DrawAll(painter);
    EXPECT_EQ(painter.fills.size(), 1u);
    canvas->SetEnabled(false);
    // Without this the fill of the first pass would still be in the list and hide the result of
    // the second.
    painter.fills.clear();
    engine::ScreenLayers::DrawAll(painter);
    EXPECT_TRUE(painter.fills.empty());
}
