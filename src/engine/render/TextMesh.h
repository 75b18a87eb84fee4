#pragma once
// Text in the world, facing the screen: a name tag over a character. Its size is in world
// units, so it zooms with the camera; its height lifts it up the screen (RaisedToScreen), so
// a tag placed above a character's head shows above it. A dark contour keeps it readable over
// the arena.

#include <string>

#include "engine/core/Color.h"
#include "engine/render/Painter.h"
#include "engine/render/Renderable.h"

namespace engine {

class TextMesh : public Renderable {
  public:
    std::string text;
    Color color = Color::white();
    float characterSize = 0.6f;  // font size, world units
    bool bold = true;
    TextAlign alignment = TextAlign::Center;
    Color outlineColor{0.0f, 0.0f, 0.0f, 0.75f};
    float outlineWidth = 0.12f;  // fraction of the font size

    TextMesh() { sortingLayer = SortingLayer::Overlay; }

    float BoundingRadius() const override;
    void Draw(RenderContext& context) const override;
};

}  // namespace engine
