#pragma once
// An item lying on the floor: a round badge with the item's picture, on a glowing disc
// that pulses so it catches the eye. The picture stays upright on screen.

#include "engine/core/Color.h"
#include "engine/render/Icons.h"
#include "engine/render/Renderable.h"

namespace engine {

class IconRenderer : public Renderable {
  public:
    Icon icon = Icon::Shield;
    Color color{0.3f, 0.65f, 1.0f};  // the picture
    Color badgeColor = Color::white();
    Color glowColor{0.3f, 0.65f, 1.0f, 0.55f};
    float size = 1.3f;  // the badge's diameter, local units
    bool showGlow = true;

    IconRenderer() { sortingLayer = SortingLayer::Ground; }

    float BoundingRadius() const override;
    void Draw(RenderContext& context) const override;
};

}  // namespace engine
