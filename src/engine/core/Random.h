#pragma once
// The one global random generator of the game. Everything that rolls dice in play draws from
// it, so a seed, the same inputs and a fixed frame length replay the same match. It is our own
// generator (xoshiro128**) with our own range mapping, so a seed means the same on every
// compiler and standard library.

#include <cstdint>

namespace engine {

class Random {
  public:
    static void InitState(uint64_t seed);

    // An integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // A float in [minInclusive, maxInclusive], both ends reachable.
    static float Range(float minInclusive, float maxInclusive);
    // A float in [0, 1], both ends reachable.
    static float value();

    static uint32_t NextUInt();
};

}  // namespace engine
