/*
 * Gives an object its arena look in one call: adds the renderer, fills it from the style and
 * returns it so the caller can adjust it further.
 */
#include "engine/render/Scenery.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/MeshRenderer.h"
#include "engine/render/ShapeRenderer.h"

namespace engine {

ShapeRenderer* AddFloorRenderer(GameObject& floor, std::vector<Vector2> outline,
                                const SceneryStyle& style) {
    auto* shape = floor.AddComponent<ShapeRenderer>();
    // The component starts on the Ground layer, where this floor would sort among the shadows and
    // rings meant to lie on it.
    shape->sortingLayer = SortingLayer::Floor;
    shape->shape = ShapeKind::Polygon;
    shape->points = std::move(outline);
    shape->color = style.floor;
    shape->checkerColor = style.floorChecker;
    shape->checkerCell = style.checkerCell;
    shape->outlineColor = style.floorEdge;
    shape->outlineWidth = 0.25f;
    return shape;
}

MeshRenderer* AddWallRenderer(GameObject& wall, Vector3 size, const SceneryStyle& style) {
    auto* mesh = wall.AddComponent<MeshRenderer>();
    mesh->localBounds = Bounds(Vector3::zero(), size);
    // Each wall gets a material of its own, so recolouring one leaves the others as they are.
    auto material = std::make_shared<Material>();
    material->name = "Wall";
    material->color = style.wall;
    mesh->material = std::move(material);
    return mesh;
}

}  // namespace engine
