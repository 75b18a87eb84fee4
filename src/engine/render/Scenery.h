#pragma once
// How an arena's fixed parts look, for whoever builds a map's objects: a floor piece is a
// checkered ShapeRenderer on the floor layer, a wall a MeshRenderer box, which the renderer
// draws with its top, its side and its shadow. Every map shares the one style unless a
// builder passes another.

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"

namespace engine {

class GameObject;
class MeshRenderer;
class ShapeRenderer;

struct SceneryStyle {
    Color floor{0.56f, 0.79f, 0.6f};
    Color floorChecker{0.52f, 0.75f, 0.56f};
    float checkerCell = 2.0f;
    Color floorEdge{0.36f, 0.56f, 0.42f};
    Color wall{0.93f, 0.67f, 0.44f};
};

// `outline`: the piece's convex outline, (x, z) in the object's own space.
ShapeRenderer* AddFloorRenderer(GameObject& floor, std::vector<Vector2> outline,
                                const SceneryStyle& style = {});
// A box of `size` (full extents) centred on the object.
MeshRenderer* AddWallRenderer(GameObject& wall, Vector3 size, const SceneryStyle& style = {});

}  // namespace engine
