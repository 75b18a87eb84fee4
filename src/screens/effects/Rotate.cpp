/*
 * Turns the object every frame in proportion to the frame's length.
 */
#include "screens/effects/Rotate.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void Rotate::Update() {
    transform().Rotate(RotVector3 * engine::Time::deltaTime());
}
