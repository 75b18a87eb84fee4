/*
 * Checks once, at the start, that the path has a follower, then leaves all movement to an endless
 * tween. Without one it logs an error and nothing moves.
 */
#include "screens/effects/AstronautDecorMovement.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"

void AstronautDecorMovement::Start() {
    engine::SplinePath* path = mySpline.get();
    if (path == nullptr || path->followerCount() == 0) {
        engine::Log::Error("AstronautDecorMovement on '{}' needs a path with a follower",
                           gameObject()->name());
        return;
    }
    // The callback looks the path up through this reference on every step, so a path that is gone
    // is skipped.
    engine::Ref<engine::SplinePath> follow(path);
    // The tween ends with this component.
    engine::Tween::FromTo(0.0f, 1.0f, duration,
                          [follow](float position) {
                              if (engine::SplinePath* p = follow.get(); p != nullptr) {
                                  p->SetFollowerPosition(0, position);
                              }
                          })
        .SetEase(easeCurve)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetTarget(this);
}
