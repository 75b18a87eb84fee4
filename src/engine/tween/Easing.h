#pragma once
// Easing curves: how a tween's progress (0 at its start, 1 at its end) turns into the share of
// the way its value has gone. Every curve gives exactly 0 at 0 and exactly 1 at 1; back and
// elastic overshoot on the way.

namespace engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// `t` is clamped to 0..1.
float EaseValue(Ease ease, float t);

}  // namespace engine
