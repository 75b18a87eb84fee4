#pragma once
// A bar facing the screen, such as the countdown bars over a character: a rounded frame and
// a fill that grows from the left. The fill's fraction is the x scale of the `fill` object
// (the game sets that object's local scale to (fraction, 1, 1)), or `value` without one.
// Like text, its height lifts it up the screen.

#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/render/Renderable.h"

class BarRenderer : public engine::Renderable {
  public:
    engine::Vector2 size{1.6f, 0.24f};  // local units
    engine::Color backgroundColor{0.08f, 0.08f, 0.1f, 0.75f};
    engine::Color fillColor{1.0f, 0.8f, 0.2f};
    engine::Ref<engine::GameObject> fill;
    float value = 1.0f;

    BarRenderer() { sortingLayer = engine::SortingLayer::Overlay; }

    // The fraction shown, 0..1.
    float fraction() const;

    float BoundingRadius() const override;
    void Draw(engine::RenderContext& context) const override;
};
