#pragma once
// The autopilot's own dice: a seeded stream apart from the game's generator, so that the
// pilot's choices never shift what the match itself draws, and the same seed replays the same
// pilot. SplitMix64: small, fast, and the same numbers on every compiler.

#include <cstdint>

class PilotRandom {
  public:
    explicit PilotRandom(uint64_t seed) : state_(seed) {}

    // One round of the mixer: spreads nearby seeds (a run's seed plus a match number) far
    // apart.
    static uint64_t Mix(uint64_t value) {
        value += 0x9E3779B97F4A7C15ull;
        value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
        value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
        return value ^ (value >> 31);
    }

    uint64_t Next() {
        const uint64_t out = Mix(state_);
        state_ += 0x9E3779B97F4A7C15ull;
        return out;
    }

    // A float in [low, high].
    float Range(float low, float high) {
        const double unit = static_cast<double>(Next() >> 11) / static_cast<double>(1ull << 53);
        return low + static_cast<float>(unit) * (high - low);
    }

  private:
    uint64_t state_;
};
