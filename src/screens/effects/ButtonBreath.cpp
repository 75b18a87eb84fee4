/*
 * Keeps a button's size swinging between two bounds, with step holding the direction from one
 * frame to the next.
 */
#include "screens/effects/ButtonBreath.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void ButtonBreath::Start() {
    scaleStart = scaleCurrent = transform().localScale().x;
    if (speed == 0.0f) {
        speed = DEFAULT_SPEED;
    }
    if (scale == 0.0f) {
        scale = DEFAULT_SCALE;
    }
    step = 1;
}

void ButtonBreath::Update() {
    const float dt = engine::Time::deltaTime();
    if (step == 1) {
        scaleCurrent -= dt * speed;
        transform().SetLocalScale({scaleCurrent, scaleCurrent, 1.0f});
        // Tested after the size is applied, so the swing overshoots slightly. From 1 to 1.2 at
        // speed 0.3 takes about 0.67 seconds.
        if (scaleCurrent < scaleStart) {
            step = 0;
        }
    } else {
        scaleCurrent += dt * speed;
        transform().SetLocalScale({scaleCurrent, scaleCurrent, 1.0f});
        if (scaleCurrent > scaleStart * scale) {
            step = 1;
        }
    }
}
