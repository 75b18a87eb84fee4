#pragma once
// An item a character carries, drawn where it is held: a weapon in the hands before the
// body, the jetpack on the back. The picture is the item's own, upright on screen, over a
// faint dark halo so it reads over the body's colours.

#include "engine/core/Color.h"
#include "engine/render/Renderable.h"
#include "match/view/Icons.h"

class HeldItemRenderer : public engine::Renderable {
  public:
    Icon icon = Icon::Knife;
    engine::Color color{0.5f, 0.56f, 0.68f};
    float size = 1.0f;  // the picture's width, local units

    float BoundingRadius() const override;
    void Draw(engine::RenderContext& context) const override;
};
