/*
 * Turns a tween's progress into eased progress. EaseValue clamps its input, settles the end point
 * and picks a curve; most families define only their "in" shape, from which the "out" and "in-out"
 * forms are derived by mirroring. Bounce is written the other way round, as an "out" curve.
 */
#include "engine/tween/Easing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float PI = std::numbers::pi_v<float>;
// The customary overshoot of the back curves (about 10 %).
constexpr float BACK = 1.70158f;
// InOut halves its curve and the overshoot with it. This larger factor dips about 20 %, which
// halves to the same 10 % as BACK.
constexpr float BACK_IN_OUT = BACK * 1.525f;

// Four parabolas of equal steepness that meet at 1. Since n equals d squared, the first reaches 1
// at t = 1/d; the later ones have their low points at 0.75, 0.9375 and 0.984375. For t = 0.5 the
// second applies and gives about 0.766.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) {
        return n * t * t;
    }
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// The "in" half mirrors the "out" curve; "in-out" runs the "in" curve over the first half and
// the "out" curve over the second.
template <class F>
float InOut(float t, F in) {
    // The halves join at 0.5 only if in(1) is 1. With quad, 0.25 gives 0.125 and 0.75 gives 0.875.
    return t < 0.5f ? in(t * 2.0f) * 0.5f : 1.0f - in((1.0f - t) * 2.0f) * 0.5f;
}

float InElastic(float t) {
    constexpr float period = 0.3f;
    // The formula gives about -0.0005 at 0, so both ends are fixed here; the mirrored forms rely
    // on them too.
    if (t <= 0.0f || t >= 1.0f) {
        return t <= 0.0f ? 0.0f : 1.0f;
    }
    return -std::pow(2.0f, 10.0f * (t - 1.0f)) *
           std::sin((t - 1.0f - period / 4.0f) * (2.0f * PI) / period);
}

float InExpo(float t) {
    // The power alone would start at 2^-10, about 0.001, instead of 0.
    return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
}

}  // namespace

float EaseValue(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    if (t == 1.0f) {
        return 1.0f;  // some curves only come close to their end; a tween must land exactly
    }
    const auto quad = [](float x) { return x * x; };
    const auto cubic = [](float x) { return x * x * x; };
    const auto quart = [](float x) { return x * x * x * x; };
    const auto sine = [](float x) { return 1.0f - std::cos(x * PI / 2.0f); };
    const auto back = [](float x) { return x * x * ((BACK + 1.0f) * x - BACK); };
    const auto backInOut = [](float x) { return x * x * ((BACK_IN_OUT + 1.0f) * x - BACK_IN_OUT); };
    const auto bounce = [](float x) { return 1.0f - OutBounce(1.0f - x); };
    // Turns the curve half a turn about its middle: quad at 0.25 becomes 1 - 0.75 * 0.75 = 0.4375.
    const auto out = [t](auto in) { return 1.0f - in(1.0f - t); };
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return quad(t);
        case Ease::OutQuad:
            return out(quad);
        case Ease::InOutQuad:
            return InOut(t, quad);
        case Ease::InCubic:
            return cubic(t);
        case Ease::OutCubic:
            return out(cubic);
        case Ease::InOutCubic:
            return InOut(t, cubic);
        case Ease::InQuart:
            return quart(t);
        case Ease::OutQuart:
            return out(quart);
        case Ease::InOutQuart:
            return InOut(t, quart);
        case Ease::InSine:
            return sine(t);
        case Ease::OutSine:
            return out(sine);
        case Ease::InOutSine:
            return InOut(t, sine);
        case Ease::InExpo:
            return InExpo(t);
        case Ease::OutExpo:
            return out(InExpo);
        case Ease::InOutExpo:
            return InOut(t, InExpo);
        case Ease::InBack:
            return back(t);
        case Ease::OutBack:
            return out(back);
        case Ease::InOutBack:
            return InOut(t, backInOut);
        case Ease::InElastic:
            return InElastic(t);
        case Ease::OutElastic:
            return out(InElastic);
        case Ease::InOutElastic:
            return InOut(t, InElastic);
        case Ease::InBounce:
            return bounce(t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return InOut(t, bounce);
    }
    // Reached only by a value outside the enum, which then eases linearly.
    return t;
}

}  // namespace engine
