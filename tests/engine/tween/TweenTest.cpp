// Tweens on the virtual clock: timing, delay, loops, time streams, kills and callbacks.

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "support/WorldFixture.h"

using engine::Ease;
using engine::GameObject;
using engine::LoopType;
using engine::Tween;
using engine::Vector3;

namespace {

// Runs tweens inside a world whose frames last 1/60 of a second, so expected values follow from
// counting frames or seconds. Most tests animate a local float through the helper, step the world
// and compare the value, the handle's active state and the number of completions. Setters are
// chained on the returned handle before the first frame, and the tween then advances with the
// world until it completes, is killed, throws or loses its object.
class TweenTest : public testing_support::WorldFixture {
  protected:
    // A float animated from 0 to 10 over one second of game time.
    Tween Count(float& value, float duration = 1.0f) {
        // The setter keeps a reference, so the float has to outlive the tween or the tween must be
        // killed first.
        return Tween::FromTo(0.0f, 10.0f, duration, [&value](float v) { value = v; });
    }
};

TEST_F(TweenTest, RunsItsDurationFromTheFrameAfterItWasMadeAndCompletesOnce) {
    // Starts at a value the tween never writes, so a tween that has not run can be told from one
    // at its start.
    float value = -1.0f;
    int completions = 0;
    Tween tween = Count(value).OnComplete([&completions] { ++completions; });
    Step(1);
    // One frame is 1/60 of the duration, so the value is 10/60, about 0.167. The frame after the
    // creation already counts in full.
    EXPECT_NEAR(value, 10.0f / 60.0f, 1e-4f);
    Step(29);
    EXPECT_NEAR(value, 5.0f, 1e-4f);
    EXPECT_TRUE(tween.IsActive());
    Step(30);
    EXPECT_EQ(value, 10.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tween.IsActive());
    // Overwritten on purpose: if the finished tween still wrote, the value would jump back to 10.
    value = 3.0f;
    Step(30);
    EXPECT_EQ(value, 3.0f);  // a finished tween writes nothing more
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, MadeDuringAFrameItStartsCountingInTheNext) {
    // Made from an Update: the frame that made it does not count toward its time.
    struct Starter : engine::Component {
        float value = -1.0f;
        bool started = false;
        void Update() override {
            if (!started) {
                started = true;
                Tween::FromTo(0.0f, 1.0f, 0.5f, [this](float v) { value = v; });
            }
        }
    };
    auto* starter = GameObject::Create("Starter")->AddComponent<Starter>();
    // Update makes the tween during this frame, and its setter must not run yet. The next 30
    // frames are exactly its half second, so counting the first frame too would end it early.
    Step(1);
    EXPECT_EQ(starter->value, -1.0f);
    Step(30);
    EXPECT_EQ(starter->value, 1.0f);
}

TEST_F(TweenTest, EaseShapesTheValueOnTheWay) {
    float value = 0.0f;
    Count(value).SetEase(Ease::InQuad);
    RunFor(0.5);
    // Half of the time squared is 0.25, and a quarter of the way to 10 is 2.5.
    EXPECT_NEAR(value, 2.5f, 1e-3f);
    RunFor(0.5);
    EXPECT_EQ(value, 10.0f);
}

TEST_F(TweenTest, CurveEasesLikeAnEaseAndMayReturnToTheStart) {
    float value = 0.0f;
    const engine::AnimationCurve there({{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}});
    // The curve is stretched over the two seconds: its peak at 0.5 falls at one second, and its
    // last key is 0. The tween therefore finishes at its start value and not at 10.
    Count(value, 2.0f).SetEase(there);
    RunFor(1.0);
    EXPECT_NEAR(value, 10.0f, 1e-3f);
    RunFor(1.0);
    EXPECT_NEAR(value, 0.0f, 1e-6f);
}

TEST_F(TweenTest, DelayHoldsTheTweenAndItsStartValueIsReadWhenItStarts) {
    float source = 2.0f;
    // The start is read through the getter only when the delay is over. From 4, half of the way to
    // 12 is 4 + 8 * 0.5 = 8; a start read at creation would give 7.
    Tween::To<float>([&source] { return source; }, [&source](float v) { source = v; }, 12.0f, 1.0f)
        .SetDelay(0.5f);
    RunFor(0.25);
    EXPECT_EQ(source, 2.0f);
    source = 4.0f;  // changed during the delay: the tween starts from here
    RunFor(0.25);
    EXPECT_EQ(source, 4.0f);
    RunFor(0.5);
    EXPECT_NEAR(source, 8.0f, 1e-3f);
    RunFor(0.5);
    EXPECT_EQ(source, 12.0f);
}

// One moment in a looping tween of one second per pass: the value and the state expected after
// `at` seconds.
struct LoopCase {
    int loops;
    LoopType type;
    double at;
    float expected;
    bool active;
};

TEST_F(TweenTest, LoopsRestartOrPingPongAndCountedLoopsEnd) {
    // With Yoyo, every second pass runs backwards. At 1.25 the tween is a quarter into its second
    // pass, so 10 - 2.5 = 7.5. At 101.25 it is in the 102nd pass, also a backward one, which gives
    // the same value.
    const LoopCase cases[] = {
        {2, LoopType::Restart, 1.25, 2.5f, true}, {2, LoopType::Restart, 2.0, 10.0f, false},
        {3, LoopType::Yoyo, 0.25, 2.5f, true},    {3, LoopType::Yoyo, 1.25, 7.5f, true},
        {3, LoopType::Yoyo, 2.25, 2.5f, true},    {3, LoopType::Yoyo, 3.5, 10.0f, false},
        {2, LoopType::Yoyo, 2.5, 0.0f, false},  // an even number of passes ends at the start
        {-1, LoopType::Yoyo, 101.25, 7.5f, true}, {-1, LoopType::Restart, 100.5, 5.0f, true},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.loops << " loops, at " << c.at);
        float value = -1.0f;
        int completions = 0;
        Tween tween =
            Count(value).SetLoops(c.loops, c.type).OnComplete([&completions] { ++completions; });
        RunFor(c.at);
        EXPECT_NEAR(value, c.expected, 1e-3f);
        EXPECT_EQ(tween.IsActive(), c.active);
        EXPECT_EQ(completions, c.active ? 0 : 1);
        // Needed for the cases still running: their callbacks refer to the floats and counters of
        // this pass of the loop, which are about to go out of scope.
        tween.Kill();
    }
}

TEST_F(TweenTest, RealTimeTweenRunsWhileGameTimeStandsStill) {
    float game = -1.0f;
    float real = -1.0f;
    Count(game);
    Count(real).SetRealTime();
    engine::Time::SetTimeScale(0.0f);
    RunFor(1.0);
    EXPECT_EQ(real, 10.0f);
    EXPECT_EQ(game, 0.0f);  // started, but not a step further
    engine::Time::SetTimeScale(0.5f);
    // One real second at half speed is half a second of game time, so the game tween reaches 5.
    RunFor(1.0);
    EXPECT_NEAR(game, 5.0f, 1e-3f);
}

TEST_F(TweenTest, KillingByTargetStopsOnlyThatTargetsTweens) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    float a1 = 0.0f;
    float a2 = 0.0f;
    float b1 = 0.0f;
    int completions = 0;
    const auto done = [&completions] { ++completions; };
    Count(a1).SetTarget(a).OnComplete(done);
    Count(a2).SetTarget(a).OnComplete(done);
    Count(b1).SetTarget(b).OnComplete(done);
    RunFor(0.5);
    // Returns how many tweens it stopped. They keep the values they had and do not complete, so
    // only b1 adds to the shared counter.
    EXPECT_EQ(Tween::KillTweensOf(a), 2);
    RunFor(0.5);
    EXPECT_NEAR(a1, 5.0f, 1e-3f);
    EXPECT_NEAR(a2, 5.0f, 1e-3f);
    EXPECT_EQ(b1, 10.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Tween::KillTweensOf(a), 0);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndCompletesOnce) {
    float value = 0.0f;
    int completions = 0;
    Tween tween = Count(value).SetDelay(5.0f).OnComplete([&completions] { ++completions; });
    Step(3);
    // The tween is still in its five-second delay and has written nothing, yet it goes straight to
    // its end value. The second call finds it inactive and must not complete it again.
    tween.Kill(true);
    tween.Kill(true);
    EXPECT_EQ(value, 10.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, TweenOnADestroyedObjectStopsSilently) {
    GameObject* box = GameObject::Create("Box");
    box->transform().SetPosition({1.0f, 0.0f, 1.0f});
    int completions = 0;
    int updates = 0;
    Tween tween = Tween::Move(box->transform(), {3.0f, 0.0f, 5.0f}, 1.0f)
                      .OnUpdate([&updates] { ++updates; })
                      .OnComplete([&completions] { ++completions; });
    RunFor(0.5);
    const Vector3 halfway = box->transform().position();
    // Halfway between the positions: (1 + 3) / 2 = 2 for x and (1 + 5) / 2 = 3 for z.
    EXPECT_NEAR(halfway.x, 2.0f, 1e-3f);
    EXPECT_NEAR(halfway.z, 3.0f, 1e-3f);
    engine::Destroy(box);
    const int updatesBefore = updates;
    RunFor(1.0);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(updates, updatesBefore + 1);  // the frame of the Destroy still ran its step
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(CountLogs(engine::LogLevel::Error), 0);
}

TEST_F(TweenTest, ScaleShortcutAndAnExceptionEndsOnlyItsTween) {
    GameObject* box = GameObject::Create("Box");
    Tween::Scale(box->transform(), {3.0f, 3.0f, 1.0f}, 1.0f);
    float value = 0.0f;
    // The setter throws on its first call. That tween is ended and the error logged once, not once
    // a frame, while the other two in the same frames carry on.
    Tween broken = Tween::FromTo(0.0f, 1.0f, 1.0f, [](float) { throw std::runtime_error("bad"); });
    Count(value);
    RunFor(0.5);
    EXPECT_NEAR(box->transform().localScale().x, 2.0f, 1e-3f);
    // Start and target are both 1 on this axis, so it must not drift at all while x is halfway
    // from 1 to 3.
    EXPECT_EQ(box->transform().localScale().z, 1.0f);
    EXPECT_FALSE(broken.IsActive());
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "bad"));
    EXPECT_EQ(CountLogs(engine::LogLevel::Error), 1);
    EXPECT_NEAR(value, 5.0f, 1e-3f);
}

TEST_F(TweenTest, WholeNumbersRoundAndTheOpacityJumpsHalfWay) {
    int coins = -1;
    int opacity = -1;
    Tween::FromTo(0, 120, 1.0f, [&coins](int v) { coins = v; });
    // Whole numbers are rounded to the nearest. After four frames the fraction is 0.0667 / 0.15 =
    // 0.44, which rounds to 0, and after five it is 0.56, which rounds to 1. The coins are at 120
    // * 4 / 60 = 8 and then 10.
    Tween::FromTo(0, 1, 0.15f, [&opacity](int v) { opacity = v; });
    Step(4);  // 0.0667 s: under half of the opacity's 0.15 s
    EXPECT_EQ(opacity, 0);
    EXPECT_EQ(coins, 8);
    Step(1);  // 0.0833 s: past half
    EXPECT_EQ(opacity, 1);
    EXPECT_EQ(coins, 10);
}

TEST_F(TweenTest, EveryWorldRunsItsOwnTweens) {
    float value = 0.0f;
    Count(value);
    RunFor(0.5);
    // Reset first, because assigning the new world directly would build it while the old one still
    // existed.
    world.reset();  // the tweens go with their world, without callbacks
    world = std::make_unique<engine::World>();
    EXPECT_EQ(Tween::ActiveCount(), 0);
    float next = 0.0f;
    Count(next);
    RunFor(0.5);
    EXPECT_NEAR(next, 5.0f, 1e-3f);
    // The first float stays where the old world left it, so its tween did not move over to the new
    // one.
    EXPECT_NEAR(value, 5.0f, 1e-3f);
}

}  // namespace
