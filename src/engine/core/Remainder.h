#pragma once
// std::remainder for the periods the engine wraps angles by (360 degrees, a full turn in
// radians), worked out inline: the library call was a hundredth of a crowded frame, called by
// every walker turning and every steered body each step. The result is the library's to the
// bit, sign of zero, ties to even and all.

#include <cmath>

namespace engine {

inline float Remainder(float x, float period) {
    const double quotient = static_cast<double>(x) / static_cast<double>(period);
    // Far fewer turns than 2^24, and the whole number of periods times the period is exact in
    // double, as is the float remainder left; the quotient lies too far from any tie for its
    // rounding to double to move it across one.
    if (!(std::fabs(quotient) < 0x1p24)) {
        return std::remainder(x, period);  // that many turns, an infinity or NaN
    }
    // Adding and taking away 1.5 × 2^52 rounds the quotient to the nearest whole number, ties
    // to even, as the IEEE remainder's own quotient is rounded.
    constexpr double ROUNDER = 0x1.8p52;
    const double whole = (quotient + ROUNDER) - ROUNDER;
    const auto result =
        static_cast<float>(static_cast<double>(x) - whole * static_cast<double>(period));
    return result == 0.0f ? std::copysign(0.0f, x) : result;
}

}  // namespace engine
