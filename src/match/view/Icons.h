#pragma once
// The item pictures, drawn from shapes so they stay sharp at any size: on the ground items,
// in the HUD and in the shop. Each fits a square of `size` pixels around `center`, in
// `color` with darker details and light highlights.

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"

namespace engine {
class Painter;
}

enum class Icon { Camera, Jetpack, Shield, Lightning, Chainsaw, Flame, Knife, Shotgun };

void DrawIcon(engine::Painter& painter, Icon icon, engine::Vector2 center, float size,
              engine::Color color);
