#pragma once
// A curve drawn by a designer: keyframes of (time, value) with the slopes the curve leaves
// and enters each key with, evaluated as cubic Hermite segments between neighbouring keys.
// Before the first key and after the last the curve holds their values. As a tween's easing
// it is read from time 0 to 1.

#include <vector>

namespace engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;   // slope arriving at this key
    float outTangent = 0.0f;  // slope leaving it
};

class AnimationCurve {
  public:
    AnimationCurve() = default;
    // Keys in any order; they are sorted by time.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (time0, value0) to (time1, value1).
    static AnimationCurve Linear(float time0, float value0, float time1, float value1);
    // Flat at both ends, an S between them.
    static AnimationCurve EaseInOut(float time0, float value0, float time1, float value1);

    // 0 for a curve without keys.
    float Evaluate(float time) const;
    const std::vector<Keyframe>& keys() const { return keys_; }

  private:
    std::vector<Keyframe> keys_;
};

}  // namespace engine
