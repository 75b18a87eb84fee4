#pragma once
// A flat marker or picture: a coloured shape (or a texture tinted by the colour) of `size`
// local units, facing the screen; the arrow and triangle point where the object faces. The
// game's minimap markers are sprite renderers on the minimap layer (RenderLayers::MINIMAP).

#include "engine/core/Color.h"
#include "engine/render/Renderable.h"
#include "engine/render/Texture.h"

namespace engine {

enum class SpriteShape { Circle, Square, Diamond, Triangle, Arrow };

class SpriteRenderer : public Renderable {
  public:
    Color color = Color::white();
    SpriteShape shape = SpriteShape::Circle;
    Vector2 size{1.0f, 1.0f};
    TexturePtr texture;  // drawn instead of the shape when set
    Color outlineColor{1.0f, 1.0f, 1.0f, 0.9f};
    float outlineWidth = 0.12f;  // local units

    SpriteRenderer() { sortingLayer = SortingLayer::Overlay; }

    float BoundingRadius() const override;
    void Draw(RenderContext& context) const override;
};

}  // namespace engine
