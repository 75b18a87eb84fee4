#pragma once
// Tweens: a value animated from where it is (or a given start) to an end value over a
// duration, eased by a curve, after an optional delay, played once, a counted number of times
// or without end, restarting or back and forth (ping-pong), on game time or on real time.
//
//   Tween::To<float>([cam] { return cam->orthographicSize; },
//                    [cam](float size) { cam->orthographicSize = size; }, 26.0f, 1.0f)
//       .SetTarget(cam)
//       .SetRealTime();
//
// Every tween advances once a frame, after Update and the routines and before LateUpdate; one
// created during a frame makes its first step in the next frame. A game-time tween stands
// still while the time scale is 0, a real-time one runs on. The start value is read when the
// tween starts, after its delay. A tween with a target (an object or component) ends silently,
// without its callbacks, once that target is destroyed; the transform shortcuts target the
// transform's object. The ease is linear unless set.
//
// The tweens of a world live on a hidden object of its own ("[Tweens]", kept across scene
// changes) whose component registers the frame step with the world; it is made with the first
// tween and goes with the world.

#include <functional>
#include <memory>
#include <type_traits>

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Easing.h"

namespace engine {

class Object;
class Transform;

enum class LoopType {
    Restart,  // every loop runs from the start value to the end value
    Yoyo,     // every second loop runs back from the end value to the start value
};

namespace detail {
struct TweenState;
}

// A handle on a tween; copies refer to the same tween, and an empty handle ignores every call.
class Tween {
  public:
    using Callback = std::function<void()>;

    Tween() = default;

    // From the value `getter` reads when the tween starts to `endValue`.
    template <class T>
    static Tween To(std::function<std::type_identity_t<T>()> getter,
                    std::function<void(std::type_identity_t<T>)> setter, T endValue,
                    float duration);
    // From `startValue` to `endValue`, handing every step to `setter`.
    template <class T>
    static Tween FromTo(T startValue, T endValue, float duration,
                        std::function<void(std::type_identity_t<T>)> setter);

    static Tween Move(Transform& transform, Vector3 endValue, float duration);
    static Tween LocalMove(Transform& transform, Vector3 endValue, float duration);
    static Tween Scale(Transform& transform, Vector3 endValue, float duration);  // local scale

    // The settings below are meant to be chained right after creation.
    Tween& SetEase(Ease ease);
    // The curve is read from time 0 to 1 in place of an ease.
    Tween& SetEase(AnimationCurve curve);
    Tween& SetDelay(float seconds);
    // `loops` below 0 loops without end (the tween never completes); 0 and 1 play once. A tween
    // of no duration plays once whatever is asked.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetRealTime(bool realTime = true);
    Tween& SetTarget(Object* target);
    // After every step that wrote a value.
    Tween& OnUpdate(Callback callback);
    // Once, after the last step; never for a tween that is killed or loses its target.
    Tween& OnComplete(Callback callback);

    // Ends the tween now; with `complete` it first jumps to its end value and completes.
    void Kill(bool complete = false);
    // Waiting for its delay or playing: neither completed nor killed.
    bool IsActive() const;

    // Kills every tween of `target`; returns how many there were.
    static int KillTweensOf(const Object* target, bool complete = false);
    // The tweens of the current world that are still active.
    static int ActiveCount();

  private:
    explicit Tween(std::shared_ptr<detail::TweenState> state) : state_(std::move(state)) {}
    // `captureStart` reads the start value; `apply` writes the value at an eased fraction.
    static Tween Create(float duration, std::function<void()> captureStart,
                        std::function<void(float)> apply);

    std::shared_ptr<detail::TweenState> state_;
};

// The value between `a` and `b` at the eased fraction `k` (which back and elastic curves take
// beyond 0..1). Whole numbers round to the nearest.
inline float TweenLerp(float a, float b, float k) {
    return a + (b - a) * k;
}
int TweenLerp(int a, int b, float k);
inline Vector2 TweenLerp(Vector2 a, Vector2 b, float k) {
    return a + (b - a) * k;
}
inline Vector3 TweenLerp(Vector3 a, Vector3 b, float k) {
    return Vector3::Lerp(a, b, k);
}
inline Color TweenLerp(Color a, Color b, float k) {
    return {TweenLerp(a.r, b.r, k), TweenLerp(a.g, b.g, k), TweenLerp(a.b, b.b, k),
            TweenLerp(a.a, b.a, k)};
}

template <class T>
Tween Tween::To(std::function<std::type_identity_t<T>()> getter,
                std::function<void(std::type_identity_t<T>)> setter, T endValue, float duration) {
    auto start = std::make_shared<T>();
    return Create(
        duration, [start, getter = std::move(getter)] { *start = getter(); },
        [start, setter = std::move(setter), endValue](float k) {
            setter(TweenLerp(*start, endValue, k));
        });
}

template <class T>
Tween Tween::FromTo(T startValue, T endValue, float duration,
                    std::function<void(std::type_identity_t<T>)> setter) {
    return Create(
        duration, [] {},
        [setter = std::move(setter), startValue, endValue](float k) {
            setter(TweenLerp(startValue, endValue, k));
        });
}

}  // namespace engine
