#pragma once
// A parachute canopy seen from above: panels in two alternating colours around a vent,
// shaded into a dome and swaying a little.

#include "engine/core/Color.h"
#include "engine/render/Renderable.h"

class ParachuteRenderer : public engine::Renderable {
  public:
    float radius = 1.2f;  // local units
    int panels = 8;
    engine::Color color{0.95f, 0.95f, 0.95f};
    engine::Color stripeColor{0.9f, 0.27f, 0.22f};

    float BoundingRadius() const override;
    void Draw(engine::RenderContext& context) const override;
};
