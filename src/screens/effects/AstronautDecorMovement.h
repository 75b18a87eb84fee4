#pragma once
// Moves a decorative figure back and forth along a path without end: the first follower of
// `mySpline` goes from the path's start to its end in `duration` seconds, eased by
// `easeCurve`, then back, and so on, on game time.

#include "engine/core/Component.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/SplinePath.h"

class AstronautDecorMovement : public engine::Component {
  public:
    float duration = 1.0f;
    engine::Ref<engine::SplinePath> mySpline;
    engine::AnimationCurve easeCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);

    void Start() override;
};
