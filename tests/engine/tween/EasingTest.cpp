// Easing curves and designer curves: the values at known fractions.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Easing.h"

using engine::AnimationCurve;
using engine::Ease;
using engine::EaseValue;

namespace {

// Checks the easing functions and the keyed curves as plain calculations, with no world or clock.
// Easings are compared with values worked out by hand at a few fractions, then tested together for
// exact ends. Curves are tested between their keys, outside them, with unsorted keys and with
// none.
struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

TEST(Easing, ValuesAtKnownFractions) {
    // The expected values follow from the formulas. OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75, and
    // InOutBounce at 0.25 is half of InBounce at 0.5, 0.234375 / 2 = 0.1171875. Back and elastic
    // curves may leave the range 0 to 1 on the way.
    const EaseCase cases[] = {
        {Ease::Linear, 0.25f, 0.25f},           {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},           {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},       {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},         {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InQuart, 0.5f, 0.0625f},         {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InOutQuart, 0.75f, 0.96875f},    {Ease::InSine, 0.5f, 1.0f - std::sqrt(0.5f)},
        {Ease::OutSine, 0.5f, std::sqrt(0.5f)}, {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InExpo, 0.5f, 0.03125f},         {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutExpo, 0.25f, 0.015625f},    {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},      {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::InElastic, 0.5f, -0.015625f},    {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::InOutElastic, 0.5f, 0.5f},       {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},      {Ease::InOutBounce, 0.25f, 0.1171875f},
    };
    for (const EaseCase& c : cases) {
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f)
            << "ease " << static_cast<int>(c.ease) << " at " << c.t;
    }
}

TEST(Easing, EveryCurveStartsAtZeroAndLandsOnOne) {
    // Relies on InOutBounce being the last easing and on the values running from 0 without gaps.
    // An easing added after it would not be tested. The ends are compared exactly, so a tween can
    // land on its target without a rounding error.
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        const auto ease = static_cast<Ease>(i);
        EXPECT_EQ(EaseValue(ease, 0.0f), 0.0f) << "ease " << i;
        EXPECT_EQ(EaseValue(ease, 1.0f), 1.0f) << "ease " << i;
        // Fractions outside 0..1 are held at the ends.
        EXPECT_EQ(EaseValue(ease, -0.5f), 0.0f) << "ease " << i;
        EXPECT_EQ(EaseValue(ease, 2.0f), 1.0f) << "ease " << i;
    }
}

TEST(AnimationCurve, InterpolatesBetweenKeysAndHoldsOutside) {
    // The arguments are start time, start value, end time and end value: from 2 to 6 in two
    // seconds, so 0.5 gives 2 + 0.5 * 2 = 3.
    const AnimationCurve line = AnimationCurve::Linear(0.0f, 2.0f, 2.0f, 6.0f);
    EXPECT_NEAR(line.Evaluate(0.5f), 3.0f, 1e-5f);
    EXPECT_NEAR(line.Evaluate(1.5f), 5.0f, 1e-5f);
    EXPECT_EQ(line.Evaluate(-1.0f), 2.0f);
    EXPECT_EQ(line.Evaluate(3.0f), 6.0f);

    const AnimationCurve s = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    // With flat ends the curve is 3t² - 2t³, which at 0.25 gives 0.1875 - 0.03125 = 0.15625.
    EXPECT_NEAR(s.Evaluate(0.25f), 0.15625f, 1e-5f);
    EXPECT_NEAR(s.Evaluate(0.5f), 0.5f, 1e-5f);

    // Keys given out of order are sorted; a hump that comes back to where it began.
    const AnimationCurve hump({{1.0f, 0.0f}, {0.0f, 0.0f}, {0.5f, 1.0f}});
    EXPECT_EQ(hump.keys().front().time, 0.0f);
    EXPECT_NEAR(hump.Evaluate(0.5f), 1.0f, 1e-5f);
    EXPECT_NEAR(hump.Evaluate(0.25f), 0.5f, 1e-5f);
    EXPECT_NEAR(hump.Evaluate(1.0f), 0.0f, 1e-5f);

    // A curve without keys gives 0 instead of failing.
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
}

}  // namespace
