// A character's body as the player sees it: footsteps at the running cadence, eyes on the
// side it faces, the pose clock, and every look of the catalogues drawn.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/render/RecordingPainter.h"
#include "engine/render/WorldRenderer.h"
#include "match/view/CharacterView.h"
#include "support/WorldFixture.h"

namespace {

using namespace engine;
using testing_support::RecordingPainter;

// Drives a CharacterView in two ways. The footstep and pose clock tests only let time run and
// count or read the result. The drawing tests build a view under a camera with Pictured, change
// its look, call Render and search the recorded fills by colour, which is why each uses colours
// that it can tell apart from the rest of the body.
class CharacterViewTest : public testing_support::WorldFixture {
  protected:
    // A camera close over a character at the origin, as on a shop's preview.
    CharacterView* Pictured() {
        Screen::SetSize(540, 960);
        auto* camera = GameObject::Create("Camera")->AddComponent<Camera>();
        camera->transform().SetPosition({0, 20, 0});
        camera->orthographicSize = 4.0f;
        return GameObject::Create("Body")->AddComponent<CharacterView>();
    }

    // Runs a frame first so that changes to the view take effect, then clears the painter, so the
    // fills found afterwards belong to this picture alone.
    void Render() {
        Step();
        painter.Reset();
        renderer.Render(painter);
    }

    WorldRenderer renderer;
    // The same size as the screen set in Pictured, which puts the character at the origin in the
    // middle, at (270, 480).
    RecordingPainter painter{540, 960};
};

TEST_F(CharacterViewTest, RunningRaisesFootstepsAtASteadyCadenceAndStandingNone) {
    auto* view = GameObject::Create("Body")->AddComponent<CharacterView>();
    int steps = 0;
    const int id = view->AddFootstepListener([&steps] { ++steps; });
    RunFor(1.0);
    EXPECT_EQ(steps, 0);
    view->SetPose(CharacterPose::Running);
    RunFor(5.0);
    // Up to one step of difference is allowed, since the five seconds need not begin and end on a
    // footstep.
    EXPECT_NEAR(steps, 5.0 * CharacterView::STEPS_PER_SECOND, 1.0);
    view->SetPose(CharacterPose::Sliding);
    // Taken after the change of pose and before time runs on, so a step raised while sliding would
    // show as a difference.
    const int beforeSlide = steps;
    RunFor(1.0);
    EXPECT_EQ(steps, beforeSlide);
    view->RemoveFootstepListener(id);
    // Running again would raise steps, so an unchanged count now comes from the removed listener
    // and not from the pose.
    view->SetPose(CharacterPose::Running);
    RunFor(1.0);
    EXPECT_EQ(steps, beforeSlide);
}

TEST_F(CharacterViewTest, AFootstepListenerMayLeaveOrBringAnotherDuringAStep) {
    auto* view = GameObject::Create("Body")->AddComponent<CharacterView>();
    int once = 0;
    int steady = 0;
    int late = 0;
    // Declared ahead of the listener and captured by reference, because the id is known only once
    // AddFootstepListener has returned, while the listener needs it later to remove itself.
    int onceId = 0;
    onceId = view->AddFootstepListener([&] {
        ++once;
        // The listener goes on using its captures after removing itself, so the view must keep the
        // running function alive until it returns, and its list must stand being changed in the
        // middle of a step.
        view->RemoveFootstepListener(onceId);
        view->AddFootstepListener([&late] { ++late; });
    });
    view->AddFootstepListener([&steady] { ++steady; });
    view->SetPose(CharacterPose::Running);
    RunFor(2.0);
    EXPECT_EQ(once, 1) << "it left at its first step";
    EXPECT_GT(steady, 4) << "the one after it was not skipped";
    // In the first step the order is once, steady, late: the new listener is added at the end and
    // is still reached in the same round. It therefore misses no step and ends level with steady.
    EXPECT_EQ(late, steady) << "the one it brought hears from that step on";
}

TEST_F(CharacterViewTest, EyesShowWhichWayTheCharacterFacesInEveryStandingPose) {
    CharacterView* view = Pictured();
    const Color ink{0.12f, 0.1f, 0.12f};
    struct Case {
        float yaw;
        Vector2 toward;  // on screen
    };
    for (const CharacterPose pose :
         {CharacterPose::Idle, CharacterPose::Running, CharacterPose::Sliding}) {
        view->SetPose(pose);
        // Each case pairs a yaw with the direction in which the eyes must lie from the middle of
        // the picture, so a yaw of 90 must put them to the right. With three poses this makes
        // twelve pictures.
        for (const Case& c : {Case{0.0f, {0, -1}}, Case{90.0f, {1, 0}}, Case{180.0f, {0, 1}},
                              Case{270.0f, {-1, 0}}}) {
            SCOPED_TRACE(testing::Message()
                         << "pose " << static_cast<int>(pose) << " yaw " << c.yaw);
            view->transform().SetEulerAngles({0.0f, c.yaw, 0.0f});
            Render();
            const auto eyes = painter.FillsOf(ink);
            // The eyes are expected as a single fill in the ink colour, so no other part of the
            // body may use exactly this colour.
            ASSERT_EQ(eyes.size(), 1u);
            const Vector2 offset = eyes[0].center() - Vector2(270.0f, 480.0f);
            // The dot product measures how far the eyes are moved in the expected direction, in
            // pixels. At yaw 90 an offset of (8, 1) gives 8 and passes, while (-8, 1) gives -8 and
            // fails.
            EXPECT_GT(offset.x * c.toward.x + offset.y * c.toward.y, 5.0f);
        }
    }
}

TEST_F(CharacterViewTest, EveryPatternButSolidPaintsThePatternColourOnTheBody) {
    CharacterView* view = Pictured();
    const Color mark{0.9f, 0.1f, 0.3f};
    view->patternColor = mark;
    for (const SkinPattern pattern : {SkinPattern::Solid, SkinPattern::Stripes, SkinPattern::Dots,
                                      SkinPattern::Checks, SkinPattern::Split}) {
        SCOPED_TRACE(static_cast<int>(pattern));
        view->pattern = pattern;
        Render();
        // Both sides are true or false together: Solid must leave no fill in the pattern colour,
        // and each other pattern must leave at least one.
        EXPECT_EQ(painter.FillsOf(mark).empty(), pattern == SkinPattern::Solid);
    }
}

TEST_F(CharacterViewTest, EveryHatShapeDrawsAPictureOfItsOwn) {
    CharacterView* view = Pictured();
    view->hatColor = Color(0.9f, 0.1f, 0.3f);
    view->hatAccentColor = Color(0.1f, 0.8f, 0.4f);
    // Still in a slide, so that nothing but the hat changes from one picture to the next.
    view->SetPose(CharacterPose::Sliding);
    RunFor(0.2);
    // Holds the pictures seen so far. Two hats count as the same when their lists of rectangles
    // match number for number.
    std::set<std::vector<int>> pictures;
    for (const HatShape hat :
         {HatShape::None, HatShape::Cap, HatShape::Beanie, HatShape::Crown, HatShape::TopHat,
          HatShape::Horns, HatShape::Halo, HatShape::Antenna, HatShape::Helmet}) {
        SCOPED_TRACE(static_cast<int>(hat));
        view->hat = hat;
        Render();
        std::vector<int> picture;
        for (const Color color : {view->hatColor, view->hatAccentColor}) {
            for (const auto& fill : painter.FillsOf(color)) {
                // Four whole numbers per fill, with the fills in the hat colour before those in
                // the accent colour. Cutting off the fractions means that hats must differ by more
                // than a sliver of a pixel.
                picture.insert(
                    picture.end(),
                    {static_cast<int>(fill.bounds.x), static_cast<int>(fill.bounds.y),
                     static_cast<int>(fill.bounds.width), static_cast<int>(fill.bounds.height)});
            }
        }
        // Only None may give an empty list. A second hat that drew nothing in either colour would
        // fail here and again at the insert below.
        EXPECT_EQ(picture.empty(), hat == HatShape::None);
        EXPECT_TRUE(pictures.insert(picture).second) << "the same picture as another hat";
    }
}

TEST_F(CharacterViewTest, SetPoseRestartsThePoseClockOnlyOnAChange) {
    auto* view = GameObject::Create("Body")->AddComponent<CharacterView>();
    view->SetPose(CharacterPose::Fallen);
    RunFor(0.5);
    view->SetPose(CharacterPose::Fallen);
    // Setting the same pose again must not restart the clock, or a caller that sets the pose every
    // frame would hold the animation at its beginning. The tolerance leaves room for the length of
    // a frame.
    EXPECT_NEAR(view->poseTime(), 0.5f, 0.02f);
    view->SetPose(CharacterPose::StandingUp);
    // Read without running a frame in between, so the reset has to happen inside SetPose itself.
    EXPECT_FLOAT_EQ(view->poseTime(), 0.0f);
}

}  // namespace
