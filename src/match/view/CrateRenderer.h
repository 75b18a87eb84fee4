#pragma once
// A supply crate seen from above: a wooden box with a frame, cross braces, metal corners
// and a painted band. It grows with its height and casts a drop shadow, so a crate coming
// down from the sky shrinks toward its shadow until it lands on it.

#include "engine/core/Color.h"
#include "engine/render/Renderable.h"

class CrateRenderer : public engine::Renderable {
  public:
    float size = 1.4f;  // side, local units
    engine::Color woodColor{0.8f, 0.55f, 0.3f};
    engine::Color bandColor{0.9f, 0.25f, 0.2f};
    bool castShadow = true;

    float BoundingRadius() const override;
    void Draw(engine::RenderContext& context) const override;
};
