#pragma once
// The kinds of ad the game deals with.

#include <cstdint>

enum class AdUnit : std::int32_t {
    none = 0,          // no kind; callers do not use it
    interstitial = 1,  // full-screen ad between matches
    rewardVideo = 2,   // a video the player chooses to watch for a reward
    banner = 3,        // the strip at the bottom of the screen; not reported to the facade
};
