#pragma once
// Fits a canvas to the phone's shape once, when it first comes up: the canvas scaler on the
// same object matches the width on tall, narrow screens and moves toward the height as the
// screen gets wider. The value is written as computed, outside 0..1 too: 9:21 gives 0, 9:16
// about 0.43, 3:4 about 1.03, and a screen narrower than 9:21 a negative value.

#include "engine/core/Component.h"

class CanvasDynamicAdjust : public engine::Component {
  public:
    // The aspect ratio (width / height) that matches the width exactly: 9:21.
    static constexpr float NARROWEST_ASPECT = 0.42857143f;
    static constexpr float MATCH_PER_ASPECT = 3.2f;

    // The match for a screen of this many pixels.
    static float MatchFor(int width, int height);

    void Start() override;
};
