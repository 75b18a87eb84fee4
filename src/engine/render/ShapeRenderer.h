#pragma once
// A flat shape on the floor: a box, a disc, a ring or a polygon, in the object's own x–z
// plane, coloured, optionally outlined or checkered. Floors (on SortingLayer::Floor), zones,
// shadows, rings under a character, glows. On the Object layer it grows with its height and can
// cast a drop shadow, so a lifted thing reads as lifted.

#include <vector>

#include "engine/core/Color.h"
#include "engine/render/Renderable.h"

namespace engine {

enum class ShapeKind { Box, Circle, Ring, Polygon };

class ShapeRenderer : public Renderable {
  public:
    ShapeKind shape = ShapeKind::Box;
    // Box: width (x) and depth (z). Circle and ring: the diameter is size.x.
    Vector2 size{1.0f, 1.0f};
    std::vector<Vector2> points;  // polygon corners, local (x, z)
    Color color = Color::white();
    float cornerRadius = 0.0f;  // box
    float ringWidth = 0.1f;     // ring
    // Circle: the outer part that fades out (0 = a hard edge, 1 = a glow from the centre).
    float softness = 0.0f;
    // Box and polygon: the dark squares of a checkered floor, `checkerCell` world units wide.
    Color checkerColor = Color::clear();
    float checkerCell = 2.0f;
    Color outlineColor = Color::clear();
    float outlineWidth = 0.0f;  // world units
    bool castShadow = false;

    ShapeRenderer() { sortingLayer = SortingLayer::Ground; }

    float BoundingRadius() const override;
    void Draw(RenderContext& context) const override;

  private:
    void AddShape(Path& path, const FloorFrame& frame) const;
    const std::vector<std::vector<Vector2>>& Checkers() const;

    // The board's squares in world (x, z), made again only when the floor moves or changes.
    struct CheckerCache {
        std::vector<Vector2> corners;
        float cell = 0.0f;
        std::vector<std::vector<Vector2>> squares;
    };
    mutable CheckerCache checkers_;
};

}  // namespace engine
