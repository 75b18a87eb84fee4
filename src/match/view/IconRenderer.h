#pragma once
// An item lying on the floor: a round badge with the item's picture, on a glowing disc
// that pulses so it catches the eye. The picture stays upright on screen.

#include "engine/core/Color.h"
#include "engine/render/Renderable.h"
#include "match/view/Icons.h"

class IconRenderer : public engine::Renderable {
  public:
    Icon icon = Icon::Shield;
    engine::Color color{0.3f, 0.65f, 1.0f};  // the picture
    engine::Color badgeColor = engine::Color::white();
    engine::Color glowColor{0.3f, 0.65f, 1.0f, 0.55f};
    float size = 1.3f;  // the badge's diameter, local units
    bool showGlow = true;

    IconRenderer() { sortingLayer = engine::SortingLayer::Ground; }

    float BoundingRadius() const override;
    void Draw(engine::RenderContext& context) const override;
};
