#pragma once
// A slow pulse that draws the eye to a button: the size swings linearly, without end, between
// the size it started with and `scale` times it, at `speed` size units per second, starting
// with a frame of shrinking. The z scale is held at 1. Runs on game time.

#include "engine/core/Component.h"

class ButtonBreath : public engine::Component {
  public:
    static constexpr float DEFAULT_SCALE = 1.2f;
    static constexpr float DEFAULT_SPEED = 0.3f;

    float scaleCurrent = 0.0f;
    float scaleStart = 0.0f;
    // 1 while shrinking, 0 while growing.
    int step = 0;
    // The peak as a multiple of the start size; 0 means DEFAULT_SCALE.
    float scale = 0.0f;
    // Size change per second; 0 means DEFAULT_SPEED.
    float speed = 0.0f;

    void Start() override;
    void Update() override;
};
