#pragma once
// Spins its object at a constant speed: `RotVector3` degrees per second of game time about the
// object's own x, y and z axes.

#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

class Rotate : public engine::Component {
  public:
    engine::Vector3 RotVector3;

    void Update() override;
};
