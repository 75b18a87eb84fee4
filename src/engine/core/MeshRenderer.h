#pragma once
// A drawn surface of an object: a box of its own space (a flat floor area is a box with no
// height) painted with a material. The game also uses renderers as areas: a zone's renderer
// tells where on the floor things may spawn.

#include "engine/core/Bounds.h"
#include "engine/core/Component.h"
#include "engine/core/Material.h"

namespace engine {

class MeshRenderer : public Component {
  public:
    Bounds localBounds{Vector3::zero(), Vector3(1.0f, 0.0f, 1.0f)};
    MaterialPtr material;

    // The world-space axis-aligned box around the local box as the object is placed now.
    Bounds bounds() const;
};

}  // namespace engine
