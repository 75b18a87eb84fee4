// Where elements land: rect transforms, the canvas scaler, and the layout groups.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/LayoutGroup.h"

using engine::GridLayoutGroup;
using engine::Rect;
using engine::RectTransform;
using engine::Vector2;
using engine::VerticalLayoutGroup;

namespace {

class LayoutTest : public testing_support::UiFixture {
  protected:
    // Size is the size delta, which equals the real size as long as the anchors sit on one point.
    // The result points at the new element itself, since the setter returns it for chaining.
    RectTransform* Child(const std::string& name, engine::GameObject* parent,
                         Vector2 size = {100, 100}) {
        return &RectTransform::Create(name, parent)->SetSizeDelta(size);
    }
};

// Compares to a thousandth of a pixel, because positions come out of float arithmetic. The checks
// do not stop the test, so one run can report several wrong sides.
void ExpectRect(const Rect& actual, const Rect& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.width, expected.width, 1e-3f) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-3f) << what;
}

}  // namespace

TEST_F(LayoutTest, AnchorsPivotSizeAndOffsetsPlaceTheElementOnScreen) {
    // The position counts upwards while the screen rectangle counts downwards from the top: moving
    // up by 100 takes y from 455 to 355.
    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, size, position;
        Rect screen;  // pixels, origin top-left
    };
    // An element's size is the span between its anchors plus the size given. Centred, the span is
    // 0, so 100 by 50 starts at 270 - 50 = 220 and 480 - 25 = 455. Stretched across, the span is
    // 540, so -40 leaves 500, and the pivot in the middle puts 20 on either side.
    const std::vector<Case> cases = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {100, 50},
         {0, 0},
         {220, 455, 100, 50}},
        {"moved up and right",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {100, 50},
         {10, 100},
         {230, 355, 100, 50}},
        {"bottom-left corner, pivot there",
         {0, 0},
         {0, 0},
         {0, 0},
         {80, 40},
         {0, 0},
         {0, 920, 80, 40}},
        {"top-right corner, pivot there",
         {1, 1},
         {1, 1},
         {1, 1},
         {80, 40},
         {0, 0},
         {460, 0, 80, 40}},
        {"stretched across, 20 high at the top",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {-40, 20},
         {0, 0},
         {20, 0, 500, 20}},
        {"filling the canvas", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 540, 960}},
    };
    for (const Case& c : cases) {
        RectTransform* rect = Child(c.what, Root());
        rect->SetAnchors(c.anchorMin, c.anchorMax).SetPivot(c.pivot).SetSizeDelta(c.size);
        rect->SetAnchoredPosition(c.position);
        ExpectRect(rect->ScreenRect(), c.screen, c.what);
    }
}

TEST_F(LayoutTest, OffsetsInsetAStretchedElementAndChildrenFollowTheirParent) {
    RectTransform* panel = Child("Panel", Root());
    // The first pair moves the bottom-left corner, the second the top-right one. The width is 540
    // - 10 - 30 = 500, the height 960 - 20 - 40 = 900, and the top edge lies 40 below the
    // screen's.
    panel->SetAnchors({0, 0}, {1, 1}).SetOffsets({10, 20}, {-30, -40});
    ExpectRect(panel->ScreenRect(), {10, 40, 500, 900}, "panel");
    EXPECT_EQ(panel->offsetMin(), Vector2(10, 20));
    EXPECT_EQ(panel->offsetMax(), Vector2(-30, -40));
    RectTransform* corner = Child("Corner", panel->gameObject(), {50, 50});
    // Pinned by its own bottom-right corner to the panel's, which is at (510, 940) on screen, so
    // it starts at (460, 890).
    corner->SetAnchors({1, 0}, {1, 0}).SetPivot({1, 0});
    ExpectRect(corner->ScreenRect(), {460, 890, 50, 50}, "corner of the panel");
    // The panel is still stretched, so the call must find the size delta that gives 300 in all,
    // not store 300 as the delta.
    panel->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
    EXPECT_FLOAT_EQ(panel->size().x, 300.0f);
}

TEST_F(LayoutTest, ScaleAndRotationActAroundThePivotAndHitTestsFollowThem) {
    RectTransform* rect = Child("Spinner", Root(), {200, 20});
    rect->transform().SetLocalScale({0.5f, 0.5f, 1});
    ExpectRect(rect->ScreenRect(), {220, 475, 100, 10}, "half size around the centre");
    // Back to full size before turning: at half size the bar would reach 50 from its centre and
    // miss the point at 90.
    rect->transform().SetLocalScale({1, 1, 1});
    rect->transform().SetLocalEulerAngles({0, 0, 90});
    // Turned upright: the long side now runs down the screen.
    EXPECT_TRUE(rect->ContainsScreenPoint(At(0, 90)));
    // This point lay on the bar before the turn, when it reached 100 to the side; now it reaches
    // 10.
    EXPECT_FALSE(rect->ContainsScreenPoint(At(90, 0)));
}

TEST_F(LayoutTest, TheScalerFollowsWidthHeightOrABlend) {
    auto* scaler = canvas->GetComponent<engine::CanvasScaler>();
    scaler->referenceResolution = {1080, 1920};
    // The two axes now disagree: width gives 540 / 1080 = 0.5 and height gives 1920 / 1920 = 1.
    engine::Screen::SetSize(540, 1920);  // half as wide, as tall
    struct Case {
        float match;
        float scale;
    };
    // The blend is geometric: halfway between 0.5 and 1 is the root of 0.5, about 0.707, not 0.75.
    // A match outside 0 to 1 acts like the nearer end.
    for (const Case c : {Case{0.0f, 0.5f}, Case{1.0f, 1.0f}, Case{0.5f, std::sqrt(0.5f)},
                         Case{-0.3f, 0.5f}, Case{1.4f, 1.0f}}) {
        scaler->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f) << "match " << c.match;
    }
    // At scale 0.5 the canvas measures 540 / 0.5 = 1080 by 1920 / 0.5 = 3840 units, so its height
    // departs from the reference.
    scaler->matchWidthOrHeight = 0.0f;
    EXPECT_NEAR(canvas->size().x, 1080.0f, 1e-3f);
    EXPECT_NEAR(canvas->size().y, 3840.0f, 1e-3f);
}

TEST_F(LayoutTest, AVerticalLayoutStacksChildrenFromTheTopWithSpacingAndPadding) {
    RectTransform* list = Child("List", Root(), {300, 500});
    auto* layout = list->gameObject()->AddComponent<VerticalLayoutGroup>();
    // 10 on either side, 20 above and nothing below. The children get 300 - 20 = 280 in width, and
    // the first starts at 230 + 20 = 250.
    layout->padding = {10, 10, 20, 0};
    layout->spacing = 5;
    RectTransform* a = Child("A", list->gameObject(), {50, 40});
    RectTransform* b = Child("B", list->gameObject(), {50, 60});
    // Tall enough that counting it, or even its spacing, would visibly push C down.
    Child("Hidden", list->gameObject(), {50, 1000})->gameObject()->SetActive(false);
    RectTransform* c = Child("C", list->gameObject(), {50, 30});
    // Placement happens in this pass, so the rectangles are read after it.
    engine::Canvas::UpdateLayouts();
    // The list's top-left corner is at (120, 230) on screen.
    ExpectRect(a->ScreenRect(), {130, 250, 280, 40}, "A spans the inner width");
    // B starts at 250 + 40 + 5 = 295, and C at 295 + 60 + 5 = 360.
    ExpectRect(b->ScreenRect(), {130, 295, 280, 60}, "B below A");
    ExpectRect(c->ScreenRect(), {130, 360, 280, 30}, "C skips the inactive one");
    EXPECT_EQ(layout->PreferredSize(), Vector2(300, 20 + 40 + 5 + 60 + 5 + 30));
}

TEST_F(LayoutTest, AGridFillsRowsAndASizeFitterGrowsTheContentToHoldThem) {
    RectTransform* content = Child("Content", Root(), {340, 10});
    // Anchor and pivot are both at the top, so when the fitter changes the height the content
    // grows downwards and the first row stays at y 0.
    content->SetAnchors({0.5f, 1}, {0.5f, 1}).SetPivot({0.5f, 1});
    auto* grid = content->gameObject()->AddComponent<GridLayoutGroup>();
    // With the spacing, columns are 120 apart and rows 90. Tile 4 is in the second row and second
    // column, at 100 + 120 = 220 and 90.
    grid->cellSize = {100, 80};
    grid->spacing = {20, 10};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    auto* fitter = content->gameObject()->AddComponent<engine::ContentSizeFitter>();
    // The height alone is fitted; the width stays at 340. Seven tiles in three columns need three
    // rows, so the height goes from 10 to 260.
    fitter->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    std::vector<RectTransform*> tiles;
    for (int i = 0; i < 7; ++i) {
        tiles.push_back(Child("Tile" + std::to_string(i), content->gameObject()));
    }
    engine::Canvas::UpdateLayouts();
    EXPECT_FLOAT_EQ(content->size().y, 3 * 80 + 2 * 10);
    ExpectRect(tiles[0]->ScreenRect(), {100, 0, 100, 80}, "first tile, top left");
    ExpectRect(tiles[2]->ScreenRect(), {340, 0, 100, 80}, "end of the first row");
    ExpectRect(tiles[4]->ScreenRect(), {220, 90, 100, 80}, "middle of the second row");
    ExpectRect(tiles[6]->ScreenRect(), {100, 180, 100, 80}, "alone on the third row");
    // With this constraint the number of columns comes from the width instead of constraintCount.
    grid->constraint = GridLayoutGroup::Constraint::Flexible;
    EXPECT_EQ(grid->ColumnCount(7), 3) << "three cells of 100 with 20 between fill 340 exactly";
    // One unit short of 3 * 100 + 2 * 20 = 340, so the third column no longer fits.
    content->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 339);
    EXPECT_EQ(grid->ColumnCount(7), 2);
}

TEST_F(LayoutTest, LayoutsDeepInATreeAreArrangedAndSwitchedOffOnesAreNot) {
    // Plain panels between the canvas and the list, and plain siblings beside it.
    engine::GameObject* panel = Child("Panel", Root(), {400, 600})->gameObject();
    Child("Label", panel, {100, 20});
    engine::GameObject* box = Child("Box", panel, {300, 500})->gameObject();
    auto* layout =
        Child("List", box, {300, 500})->gameObject()->AddComponent<VerticalLayoutGroup>();
    layout->spacing = 5;
    RectTransform* a = Child("A", layout->gameObject(), {50, 40});
    RectTransform* b = Child("B", layout->gameObject(), {50, 60});

    // A list in an inactive branch, and a list whose group is disabled.
    engine::GameObject* off = Child("Off", panel, {300, 500})->gameObject();
    off->AddComponent<VerticalLayoutGroup>();
    RectTransform* underOff = Child("UnderOff", off, {50, 40});
    // Switched off after its child is in place, so the group has something it could arrange if the
    // pass reached it.
    off->SetActive(false);
    RectTransform* still = Child("Still", Root(), {300, 500});
    // Here the object stays active and the group alone is disabled, a different way of being off
    // from the branch above.
    still->gameObject()->AddComponent<VerticalLayoutGroup>()->SetEnabled(false);
    RectTransform* underStill = Child("UnderStill", still->gameObject(), {50, 40});
    // Both values are taken before the pass; an arranged child would take on the list's width of
    // 300 instead of its own 50.
    const Rect underStillBefore = underStill->ScreenRect();
    const Vector2 underOffBefore = underOff->size();

    engine::Canvas::UpdateLayouts();
    // Expected places are counted from the list's own rectangle, so the check does not depend on
    // where the panels around it put it. B lies 40 + 5 = 45 below the top.
    const Rect list = layout->GetComponent<RectTransform>()->ScreenRect();
    ExpectRect(a->ScreenRect(), {list.x, list.y, 300, 40}, "A at the top, the list's width");
    ExpectRect(b->ScreenRect(), {list.x, list.y + 45, 300, 60}, "B below A");
    ExpectRect(underStill->ScreenRect(), underStillBefore, "a disabled group moves nothing");
    EXPECT_EQ(underOff->size(), underOffBefore) << "an inactive branch is left alone";
}
