// The engine's inline remainder must give the library's result to the bit, since walkers'
// headings and bodies' turns feed the game's course: a difference would change matches.

#include "engine/core/Remainder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>

namespace {

// The period in radians is the float nearest to a full turn, not the exact value, so the radian
// ties below are halves of this float.
constexpr float TURN = 2.0f * std::numbers::pi_v<float>;

// Compares bit patterns, because == treats 0.0f and -0.0f as equal and would hide a lost sign. NaN
// is handled first: it need only be NaN, as its payload bits carry no result.
void ExpectSameBits(float x, float period) {
    const float expected = std::remainder(x, period);
    const float got = engine::Remainder(x, period);
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(got)) << x << " by " << period;
        return;
    }
    EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(expected))
        << x << " by " << period << ": " << got << " against " << expected;
}

// A quotient halfway between two integers goes to the even one: 180 by 360 is 0.5, rounds to 0 and
// leaves 180, while 540 by 360 is 1.5, rounds to 2 and leaves -180. An exact multiple leaves a
// zero with the sign of x, so -360 gives -0. An infinite x gives NaN.
TEST(RemainderTest, TiesZerosAndTheEdgesOfTheRangeAreTheLibrarys) {
    constexpr float INF = std::numeric_limits<float>::infinity();
    const float cases[] = {0.0f,
                           -0.0f,
                           180.0f,
                           -180.0f,
                           540.0f,
                           -540.0f,
                           900.0f,
                           360.0f,
                           -360.0f,
                           720.0f,
                           179.99998f,
                           180.00002f,
                           1e-30f,
                           -1e-30f,
                           3e9f,
                           -3e9f,
                           1e30f,
                           INF,
                           -INF,
                           std::numeric_limits<float>::quiet_NaN(),
                           TURN / 2.0f,
                           -TURN / 2.0f,
                           3.0f * TURN / 2.0f,
                           TURN,
                           -TURN};
    for (const float x : cases) {
        ExpectSameBits(x, 360.0f);
        ExpectSameBits(x, TURN);
    }
}

TEST(RemainderTest, AnglesOfManyTurnsEitherWayAreTheLibrarys) {
    // The fixed seed makes a failing angle come up again on the next run. Both ranges reach about
    // eleven turns either way.
    std::mt19937 dice(11);
    std::uniform_real_distribution<float> degrees(-4000.0f, 4000.0f);
    std::uniform_real_distribution<float> radians(-70.0f, 70.0f);
    for (int i = 0; i < 200000; ++i) {
        ExpectSameBits(degrees(dice), 360.0f);
        ExpectSameBits(radians(dice), TURN);
    }
    // Every float near the ties of the first turns.
    for (const float tie : {180.0f, -180.0f, 540.0f, TURN / 2.0f}) {
        float x = tie;
        for (int i = 0; i < 64; ++i) {
            x = std::nextafter(x, -INFINITY);
        }
        // Starts 64 floats below the tie and checks 128 in a row, so the run takes in the tie
        // itself and 63 floats above it.
        for (int i = 0; i < 128; ++i, x = std::nextafter(x, INFINITY)) {
            ExpectSameBits(x, 360.0f);
            ExpectSameBits(x, TURN);
        }
    }
}

}  // namespace
