/*
 * Keeps one 128-bit state that NextUInt reads and advances, so the order of calls decides what
 * each caller gets. InitState fills it from a seed; before that it holds fixed words, so an
 * unseeded run repeats too. The integer and float ranges are both mapped from NextUInt.
 */
#include "engine/core/Random.h"

#include <array>
#include <limits>

namespace engine {
namespace {

std::array<uint32_t, 4>& State() {
    static std::array<uint32_t, 4> state = {0x9e3779b9u, 0x243f6a88u, 0xb7e15162u, 0x85a308d3u};
    return state;
}

// k must be 1 to 31: at 0 the right shift would be by 32, which is undefined.
uint32_t Rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

// Advances x by reference, so InitState draws two different words from one seed.
uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

}  // namespace

void Random::InitState(uint64_t seed) {
    auto& s = State();
    uint64_t x = seed;
    uint64_t a = SplitMix64(x);
    uint64_t b = SplitMix64(x);
    s = {static_cast<uint32_t>(a), static_cast<uint32_t>(a >> 32), static_cast<uint32_t>(b),
         static_cast<uint32_t>(b >> 32)};
    if ((s[0] | s[1] | s[2] | s[3]) == 0) {
        s[0] = 1;  // the all-zero state would repeat zero forever
    }
}

uint32_t Random::NextUInt() {
    auto& s = State();
    const uint32_t result = Rotl(s[1] * 5, 7) * 9;
    const uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    // Returns without a draw, so an empty range leaves the sequence where it was.
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Lemire's multiply-and-reject: uniform without modulo bias.
    uint64_t product = static_cast<uint64_t>(NextUInt()) * span;
    auto low = static_cast<uint32_t>(product);
    if (low < span) {
        // With a span of 6 the threshold is 2^32 mod 6 = 4: a low half of 0 to 3 is drawn again,
        // which leaves each result equally many inputs.
        const auto threshold = static_cast<uint32_t>((0x100000000ull - span) % span);
        while (low < threshold) {
            product = static_cast<uint64_t>(NextUInt()) * span;
            low = static_cast<uint32_t>(product);
        }
    }
    return static_cast<int>(static_cast<int64_t>(minInclusive) +
                            static_cast<int64_t>(product >> 32));
}

float Random::value() {
    // 24 bits are all a float holds; dividing by 2^24 - 1 makes 1.0 reachable.
    constexpr float kScale = 1.0f / static_cast<float>((1u << 24) - 1u);
    return static_cast<float>(NextUInt() >> 8) * kScale;
}

float Random::Range(float minInclusive, float maxInclusive) {
    const float t = value();
    // At t = 1 the sum below could round to just beside maxInclusive.
    if (t >= 1.0f) {
        return maxInclusive;
    }
    return minInclusive + (maxInclusive - minInclusive) * t;
}

}  // namespace engine
