/*
 * Adds up game time in one timer, whose two thresholds start the sinking and then switch the
 * object off.
 */
#include "screens/effects/TranslateDown.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

void TranslateDown::Update() {
    const float dt = engine::Time::deltaTime();
    timer += dt;
    if (timer > WAIT_SECONDS) {
        transform().Translate(-transform().up() * (SPEED * dt));
    }
    if (timer > OFF_SECONDS) {
        gameObject()->SetActive(false);
    }
}
