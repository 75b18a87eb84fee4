// The decoration effects: the breathing pulse, the canvas fit, spinning, sinking away and the
// figure that walks a path.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "screens/effects/AstronautDecorMovement.h"
#include "screens/effects/ButtonBreath.h"
#include "screens/effects/CanvasDynamicAdjust.h"
#include "screens/effects/Rotate.h"
#include "screens/effects/TranslateDown.h"
#include "support/WorldFixture.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// Runs each decoration effect on a bare object for a known time and compares its transform, or the
// canvas scaler, with a value worked out by hand. Frames are a sixtieth of a second, so tolerances
// are often given as a part of what one frame moves. Setting the time scale to zero shows which
// effects follow game time. Components that lack what they need are expected to log an error.
class DecorEffectsTest : public testing_support::WorldFixture {
  protected:
    // The screen size is static and outlives the test's world, so the sizes set by the canvas test
    // have to be put back for the tests that follow.
    ~DecorEffectsTest() override { engine::Screen::SetSize(540, 960); }
};

}  // namespace

TEST_F(DecorEffectsTest, ButtonBreathLeftAtZeroPulsesBetweenTheStartSizeAndOnePointTwoTimesIt) {
    GameObject* play = GameObject::Create("Play");
    play->transform().SetLocalScale({2, 2, 5});
    auto* breath = play->AddComponent<ButtonBreath>();
    Step();
    // Speed and scale were left at zero, and the effect fills in its defaults. The start size is
    // taken from x, here 2, and z is set to 1 whatever it was.
    EXPECT_FLOAT_EQ(breath->speed, 0.3f);
    EXPECT_FLOAT_EQ(breath->scale, 1.2f);
    EXPECT_FLOAT_EQ(breath->scaleStart, 2.0f);
    // The first frame shrinks 2 by 0.3 / 60 to 1.995. That is below the start size, so the
    // direction turns at once and the next frames grow towards 2 * 1.2 = 2.4.
    EXPECT_EQ(breath->step, 0) << "one frame of shrinking, already below the start";
    EXPECT_LT(play->transform().localScale().x, 2.0f);
    EXPECT_FLOAT_EQ(play->transform().localScale().z, 1.0f);

    float low = 10.0f;
    float high = 0.0f;
    std::vector<int> turns;
    int lastStep = breath->step;
    for (int frame = 0; frame < 60 * 6; ++frame) {
        Step();
        low = std::min(low, play->transform().localScale().x);
        high = std::max(high, play->transform().localScale().x);
        if (breath->step != lastStep) {
            turns.push_back(frame);
            lastStep = breath->step;
        }
    }
    const float frameStep = 0.3f / 60.0f;
    // The direction turns after a limit has been passed, so the size may overshoot by up to one
    // frame's step of 0.005.
    EXPECT_NEAR(high, 2.4f, frameStep * 1.5f);
    EXPECT_NEAR(low, 2.0f, frameStep * 1.5f);
    ASSERT_GE(turns.size(), 2u);
    // From the start size to 1.2 times it, 0.4 units at 0.3 per second: 1.33 s a way.
    EXPECT_NEAR((turns[1] - turns[0]) / 60.0, 0.4 / 0.3, 0.05);
}

TEST_F(DecorEffectsTest, CanvasDynamicAdjustMatchesByTheScreensShapeWithoutClamping) {
    struct Case {
        int width, height;
        float match;
    };
    for (const Case c : {Case{540, 1260, 0.0f}, Case{540, 960, 0.42857f}, Case{720, 960, 1.02857f},
                         Case{400, 1200, -0.30476f}}) {
        engine::Screen::SetSize(c.width, c.height);
        GameObject* root = GameObject::Create("Canvas");
        root->SetActive(false);
        auto* scaler = root->AddComponent<engine::CanvasScaler>();
        root->AddComponent<CanvasDynamicAdjust>();
        root->SetActive(true);
        Step();
        EXPECT_NEAR(scaler->matchWidthOrHeight, c.match, 1e-4f) << c.width << "x" << c.height;
        // A square screen would give about 1.83, so a second adjustment would show clearly.
        engine::Screen::SetSize(100, 100);
        Step();
        EXPECT_NEAR(scaler->matchWidthOrHeight, c.match, 1e-4f) << "only once";
    }
    GameObject::Create("Bare")->AddComponent<CanvasDynamicAdjust>();
    Step();
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "needs a CanvasScaler"));
}

TEST_F(DecorEffectsTest, RotateSpinsAtItsSpeedOnGameTime) {
    GameObject* coin = GameObject::Create("Coin");
    coin->AddComponent<Rotate>()->RotVector3 = {0, 0, 90};
    RunFor(0.5);
    // 90 degrees a second for half a second. One frame turns 1.5 degrees, so being a single frame
    // off already fails.
    EXPECT_NEAR(coin->transform().localEulerAngles().z, 45.0f, 0.5f);
    engine::Time::SetTimeScale(0.0f);
    RunFor(0.5);
    EXPECT_NEAR(coin->transform().localEulerAngles().z, 45.0f, 0.5f);
}

TEST_F(DecorEffectsTest, TranslateDownWaitsTwoSecondsSinksThreeAndSwitchesOff) {
    GameObject* rocket = GameObject::Create("Rocket");
    rocket->transform().SetPosition({0, 10, 0});
    auto* sink = rocket->AddComponent<TranslateDown>();
    RunFor(2.0);
    EXPECT_FLOAT_EQ(rocket->transform().position().y, 10.0f) << "still for 2 s";
    RunFor(2.9);
    EXPECT_TRUE(rocket->activeSelf());
    RunFor(0.2);
    EXPECT_FALSE(rocket->activeSelf()) << "off after 5 s";
    const float frameMove = 0.7f / 60.0f;
    // It sinks from second 2 to second 5 at 0.7 a second, 2.1 in all. Once the object is off it no
    // longer moves, so the extra 0.1 s run above does not add to it.
    EXPECT_NEAR(rocket->transform().position().y, 10.0f - 2.1f, frameMove * 1.5f);

    rocket->SetActive(true);
    Step();
    EXPECT_FALSE(rocket->activeSelf()) << "the timer is kept: off again at once";
    EXPECT_GT(sink->timer, 5.0f);
}

TEST_F(DecorEffectsTest, TranslateDownSinksAlongTheObjectsOwnDownwardAxis) {
    GameObject* tilted = GameObject::Create("Tilted");
    tilted->transform().SetEulerAngles({0, 0, 90});
    // Starting the timer at 2.5 skips the two-second wait, and one second more ends at 3.5, well
    // before the switch-off at 5.
    tilted->AddComponent<TranslateDown>()->timer = 2.5f;
    RunFor(1.0);
    // Turned a quarter about z, its down points along +x.
    EXPECT_NEAR(tilted->transform().position().x, 0.7f, 0.02f);
    EXPECT_NEAR(tilted->transform().position().y, 0.0f, 1e-4f);
}

TEST_F(DecorEffectsTest, TheAstronautWalksItsPathBackAndForthOnGameTime) {
    GameObject* pathObject = GameObject::Create("Path");
    auto* path = pathObject->AddComponent<engine::SplinePath>();
    path->SetPoints({{0, 0, 0}, {10, 0, 0}}, engine::PathType::Linear);
    GameObject* figure = GameObject::Create("Astronaut");
    path->AddFollower(figure);
    auto* walk = pathObject->AddComponent<AstronautDecorMovement>();
    walk->duration = 2.0f;
    walk->mySpline = path;
    RunFor(1.0);
    EXPECT_NEAR(figure->transform().position().x, 5.0f, 0.1f);
    // At 10 units in 2 s the figure covers 5 a second. After 2.5 s it has reached 10 and come back
    // 2.5, which leaves it at 7.5.
    RunFor(1.5);
    EXPECT_NEAR(figure->transform().position().x, 7.5f, 0.1f) << "on its way back";
    engine::Time::SetTimeScale(0.0f);
    RunFor(1.0);
    EXPECT_NEAR(figure->transform().position().x, 7.5f, 0.1f) << "still while paused";

    GameObject::Create("Lost")->AddComponent<AstronautDecorMovement>();
    Step();
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "needs a path with a follower"));
}
