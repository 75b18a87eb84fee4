#pragma once
// Lets its object sink away: still for the first 2 s of game time, then down its own downward
// axis at 0.7 units per second, and switched off once 5 s have passed. The timer is never
// reset, so an object switched on again later goes off again in its first frame.

#include "engine/core/Component.h"

class TranslateDown : public engine::Component {
  public:
    static constexpr float WAIT_SECONDS = 2.0f;
    static constexpr float OFF_SECONDS = 5.0f;
    static constexpr float SPEED = 0.7f;

    // Seconds of game time counted since it started.
    float timer = 0.0f;

    void Update() override;
};
