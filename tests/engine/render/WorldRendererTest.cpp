// What the world renderer sends to the painter: where the cameras put things on screen,
// which renderables it leaves out, in which order it draws, and how height shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "RecordingPainter.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/render/CameraView.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/WorldRenderer.h"
#include "support/WorldFixture.h"

namespace {

using namespace engine;
using testing_support::RecordingPainter;

// The tests pick fills out of the recording by colour through FillsOf, so these two must differ
// from each other and from whatever else a scene draws.
constexpr Color MARK{0.9f, 0.1f, 0.3f};
constexpr Color OTHER{0.1f, 0.8f, 0.4f};

class WorldRendererTest : public testing_support::WorldFixture {
  protected:
    // This is the same size as the painter below. The pixel numbers in the tests rest on it, such
    // as 270 for the middle of the width and 480 for the middle of the height.
    WorldRendererTest() { Screen::SetSize(540, 960); }

    // `size` is half the height the camera sees, so 10 shows 20 units from top to bottom. Tests
    // that leave `viewport` out count on the whole screen.
    Camera* MakeCamera(Vector3 at, float size, Rect viewport = {}, float depth = 0.0f) {
        auto* camera = GameObject::Create("Camera")->AddComponent<Camera>();
        camera->transform().SetPosition(at);
        camera->orthographicSize = size;
        camera->viewport = viewport;
        camera->depth = depth;
        return camera;
    }

    ShapeRenderer* MakeDisc(Vector3 at, float diameter, Color color,
                            SortingLayer layer = SortingLayer::Ground) {
        auto* disc = GameObject::Create("Disc")->AddComponent<ShapeRenderer>();
        disc->transform().SetPosition(at);
        disc->shape = ShapeKind::Circle;
        disc->size = {diameter, diameter};
        disc->color = color;
        disc->sortingLayer = layer;
        return disc;
    }

    // The painter is emptied right before the drawing, so the lists hold one Render call even in
    // tests that loop over cases and draw many times.
    void Render() {
        Step();
        painter.Reset();
        renderer.Render(painter);
    }

    RecordingPainter painter{540, 960};
    WorldRenderer renderer;
};

struct ProjectionCase {
    const char* name;
    Rect viewport;
    Vector3 offset;    // from the camera, in units of its orthographic size (x: of half width)
    Vector2 expected;  // in the viewport, 0..1 from its top left
};

TEST_F(WorldRendererTest, CameraPutsItsCentreMidViewportAndSeesTwiceItsSizeTall) {
    const ProjectionCase cases[] = {
        {"centre", {0, 0, 1, 1}, {0, 0, 0}, {0.5f, 0.5f}},
        {"top edge", {0, 0, 1, 1}, {0, 0, 1}, {0.5f, 0.0f}},
        {"bottom edge", {0, 0, 1, 1}, {0, 0, -1}, {0.5f, 1.0f}},
        {"right edge", {0, 0, 1, 1}, {1, 0, 0}, {1.0f, 0.5f}},
        {"minimap centre", {0.6f, 0.05f, 0.3f, 0.2f}, {0, 0, 0}, {0.5f, 0.5f}},
        {"minimap top left", {0.6f, 0.05f, 0.3f, 0.2f}, {-1, 0, 1}, {0.0f, 0.0f}},
    };
    for (const ProjectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The old world goes before the new one is made. The assignment alone would construct the
        // second world while the first is still alive.
        world.reset();
        world = std::make_unique<World>();
        // The eye is off the origin in x and z, so a projection that forgot to subtract the
        // camera's position would fail even the centre case.
        const Vector3 eye{3.0f, 20.0f, -7.0f};
        Camera* camera = MakeCamera(eye, 10.0f, c.viewport);
        const Rect px = camera->PixelRect();
        // Half the height seen, times the aspect ratio. The full screen gives 10 * 540 / 960 =
        // 5.625 units, so the right edge lies at x = 3 + 5.625 = 8.625. The minimap is 162 by 192
        // pixels, which gives 8.4375.
        const float halfWidth = 10.0f * px.width / px.height;
        MakeDisc({eye.x + c.offset.x * halfWidth, 0.0f, eye.z + c.offset.z * 10.0f}, 1.0f, MARK);
        Render();
        const auto fills = painter.FillsOf(MARK);
        // A disc centred on an edge or a corner is still partly in view, so it has to be drawn.
        // The assert also keeps fills[0] from reading an empty list.
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_NEAR(fills[0].center().x, px.x + c.expected.x * px.width, 0.5f);
        EXPECT_NEAR(fills[0].center().y, px.y + c.expected.y * px.height, 0.5f);
        // A unit disc is as tall as a unit of the 20 units the viewport shows.
        EXPECT_NEAR(fills[0].bounds.height, px.height / 20.0f, 0.5f);
    }
}

TEST_F(WorldRendererTest, HiddenObjectsAndRenderersAreNotDrawn) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; one with a
        // capture would not convert to it.
        void (*hide)(ShapeRenderer&);
    };
    const Case cases[] = {
        {"shown", [](ShapeRenderer&) {}},
        {"object inactive", [](ShapeRenderer& r) { r.gameObject()->SetActive(false); }},
        {"parent inactive",
         [](ShapeRenderer& r) {
             // The disc's own active flag stays untouched here, so the renderer has to take the
             // state of the parents into account too.
             GameObject* parent = GameObject::Create("Parent");
             r.transform().SetParent(&parent->transform());
             parent->SetActive(false);
         }},
        {"renderer disabled", [](ShapeRenderer& r) { r.SetEnabled(false); }},
        {"object destroyed", [](ShapeRenderer& r) { engine::Destroy(r.gameObject()); }},
        {"on the minimap layer",
         [](ShapeRenderer& r) { r.gameObject()->SetLayer(RenderLayers::MINIMAP); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.reset();
        world = std::make_unique<World>();
        MakeCamera({0, 20, 0}, 10.0f);
        ShapeRenderer* disc = MakeDisc({}, 1.0f, MARK);
        MakeDisc({2, 0, 0}, 1.0f, OTHER);
        // `disc` must not be used after this call, since one of the cases destroys its object.
        c.hide(*disc);
        Render();
        // The "shown" case proves that the scene draws the disc at all, without which the zeros
        // would mean nothing. The name is wrapped in a std::string because == on two char pointers
        // compares addresses. The second disc shows that hiding one object leaves its neighbour
        // alone.
        EXPECT_EQ(painter.FillsOf(MARK).size(), std::string(c.name) == "shown" ? 1u : 0u);
        EXPECT_EQ(painter.FillsOf(OTHER).size(), 1u);
    }
}

TEST_F(WorldRendererTest, MinimapLayerShowsOnlyInCamerasThatAskForIt) {
    MakeCamera({0, 20, 0}, 10.0f);
    GameObject* minimap =
        MakeCamera({0, 30, 0}, 20.0f, {0.7f, 0.0f, 0.3f, 0.2f}, 1.0f)->gameObject();
    // The mask is replaced by a single bit, not extended, so this camera leaves out the plain disc
    // as well. The main camera has no CameraView and must skip the minimap layer by default.
    minimap->AddComponent<CameraView>()->cullingMask = CameraView::LayerBit(RenderLayers::MINIMAP);
    MakeDisc({}, 1.0f, MARK)->gameObject()->SetLayer(RenderLayers::MINIMAP);
    MakeDisc({}, 1.0f, OTHER);
    Render();
    const auto markers = painter.FillsOf(MARK);
    ASSERT_EQ(markers.size(), 1u);
    // Both cameras look at the origin, so the marker lands in the middle of the minimap: 378 + 162
    // / 2 = 459. Drawn by the main camera it would be at 270 and fail here.
    EXPECT_GE(markers[0].center().x, 0.7f * 540.0f);  // in the minimap's corner
    EXPECT_EQ(markers[0].clip.x, 0.7f * 540.0f);
    const auto plain = painter.FillsOf(OTHER);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_NEAR(plain[0].center().x, 270.0f, 0.5f);  // the main camera's only
}

// Each disc carries its expected place in its red channel, 0.0 first and 0.4 last, so the order of
// drawing can be read back as a list of reds.
TEST_F(WorldRendererTest, CamerasDrawByDepthAndLayersFromTheFloorUp) {
    // Made in the reverse of the order they must be drawn in.
    MakeDisc({0, 0, 0}, 1.0f, Color(0.4f, 0.0f, 0.0f), SortingLayer::Overlay);
    // This disc and the next share a layer, so only their heights, 3 and 1, can decide between
    // them: the lower one is drawn first.
    MakeDisc({0, 3, 0}, 1.0f, Color(0.3f, 0.0f, 0.0f), SortingLayer::Object);
    MakeDisc({0, 1, 0}, 1.0f, Color(0.2f, 0.0f, 0.0f), SortingLayer::Object);
    MakeDisc({0, 0, 0}, 1.0f, Color(0.1f, 0.0f, 0.0f), SortingLayer::Ground);
    MakeDisc({0, 0, 0}, 1.0f, Color(0.0f, 0.0f, 0.0f), SortingLayer::Floor);
    // The camera of higher depth is made first, so drawing in order of creation would put its
    // clip, at 0.5 * 540 = 270, at the front of the list.
    MakeCamera({0, 30, 0}, 10.0f, {0.5f, 0.5f, 0.5f, 0.5f}, 1.0f);
    MakeCamera({0, 20, 0}, 10.0f, {0, 0, 1, 1}, 0.0f);
    Render();
    std::vector<float> reds;
    std::vector<float> clipsX;
    for (const auto& f : painter.fills) {
        // The floor disc is pure black, as a shadow is, so the alpha test is what keeps
        // translucent fills out of the list.
        if (f.paint.color.g == 0.0f && f.paint.color.b == 0.0f && f.paint.color.a == 1.0f) {
            reds.push_back(f.paint.color.r);
            clipsX.push_back(f.clip.x);
        }
    }
    const std::vector<float> once{0.0f, 0.1f, 0.2f, 0.3f, 0.4f};
    std::vector<float> expected = once;
    // One camera finishes all five discs before the other begins, so the sequence comes twice in a
    // row and not interleaved as 0.0, 0.0, 0.1, 0.1.
    expected.insert(expected.end(), once.begin(), once.end());
    EXPECT_EQ(reds, expected);
    EXPECT_EQ(clipsX.front(), 0.0f);   // the main camera first,
    EXPECT_EQ(clipsX.back(), 270.0f);  // the one of higher depth after it
}

TEST_F(WorldRendererTest, LiftedThingsGrowAndTheirShadowFallsAway) {
    MakeCamera({0, 40, 0}, 10.0f);
    MakeDisc({-3, 0, 0}, 1.0f, MARK, SortingLayer::Object);
    ShapeRenderer* high = MakeDisc({3, 12, 0}, 1.0f, OTHER, SortingLayer::Object);
    high->castShadow = true;
    Render();
    const auto lowFill = painter.FillsOf(MARK).at(0);
    const auto highFill = painter.FillsOf(OTHER).at(0);
    // Both discs have a diameter of 1, so the extra width can come only from the height of 12.
    EXPECT_GT(highFill.bounds.width, lowFill.bounds.width * 1.2f);
    // The shadow: the same disc in translucent black, to the lower right of the floor point.
    const auto shadow = std::find_if(painter.fills.begin(), painter.fills.end(), [](const auto& f) {
        // The shadow's exact opacity is left open, so it is searched for as black with an alpha
        // below 1 instead of through FillsOf, which wants a whole colour.
        const Color c = f.paint.color;
        return c.r == 0.0f && c.g == 0.0f && c.b == 0.0f && c.a < 1.0f;
    });
    ASSERT_NE(shadow, painter.fills.end());
    // The positions in the recording are the order of painting: the shadow has to come first, or
    // it would darken the disc that casts it.
    EXPECT_LT(shadow - painter.fills.begin(),
              std::find_if(painter.fills.begin(), painter.fills.end(), [](const auto& f) {
                  return f.paint.color == OTHER;
              }) - painter.fills.begin());
    EXPECT_GT(shadow->center().x, highFill.center().x);
    EXPECT_GT(shadow->center().y, highFill.center().y);
    EXPECT_NEAR(shadow->bounds.width, lowFill.bounds.width, 0.5f);  // on the floor: its own size
}

TEST_F(WorldRendererTest, NameTagsFloatUpTheScreenAtTheirTextSize) {
    Camera* camera = MakeCamera({0, 20, 0}, 10.0f);
    // 960 / 20 = 48 pixels per unit, so a character size of 0.5 must come out as text 24 pixels
    // high.
    const float ppu = camera->PixelRect().height / 20.0f;
    GameObject* character = GameObject::Create("Character");
    GameObject* name = GameObject::Create("Name", character);
    name->transform().SetLocalPosition({0, 2.0f, 0});
    auto* tag = name->AddComponent<TextMesh>();
    tag->text = "Player1131";
    tag->characterSize = 0.5f;
    Render();
    ASSERT_EQ(painter.texts.size(), 1u);
    const auto& text = painter.texts[0];
    EXPECT_EQ(text.text, "Player1131");
    EXPECT_NEAR(text.style.size, 0.5f * ppu, 0.01f);
    // The tag's height of 2 comes from its local position under a parent left at its default
    // place. It shifts the text up from the middle at 480 by 96 * OVERLAY_RISE pixels, and y grows
    // downwards, hence the minus. The middle of the box is compared, so the height of the box does
    // not matter.
    EXPECT_NEAR(text.box.y + text.box.height * 0.5f, 480.0f - 2.0f * OVERLAY_RISE * ppu, 0.5f);
}

TEST_F(WorldRendererTest, WhatNoCameraSeesIsNotDrawn) {
    MakeCamera({0, 20, 0}, 10.0f);
    MakeDisc({0, 0, 0}, 1.0f, MARK);
    // The camera sees 5.625 units to either side, while this disc begins at x = 39.5.
    MakeDisc({40, 0, 0}, 1.0f, OTHER);
    Render();
    EXPECT_EQ(painter.FillsOf(MARK).size(), 1u);
    EXPECT_TRUE(painter.FillsOf(OTHER).empty());
    // The count covers what was really drawn, not every renderer that was looked at.
    EXPECT_EQ(renderer.drawnCount(), 1);
}

}  // namespace
