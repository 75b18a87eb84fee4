/*
 * Draws a bar directly in pixels: local size times object scale times pixels per unit gives the
 * frame, and the fill takes the share of the inside that fraction() returns. Nothing is cached, so
 * the values set last decide the next drawing.
 */
#include "match/view/BarRenderer.h"

#include <algorithm>
#include <cmath>

using namespace engine;

float BarRenderer::fraction() const {
    const float f = fill ? fill->transform().localScale().x : value;
    return std::clamp(f, 0.0f, 1.0f);
}

float BarRenderer::BoundingRadius() const {
    // On the floor and unscaled, a bar of 1.6 by 0.24 gives 0.96, more than its half diagonal of
    // about 0.81.
    const Vector3 s = transform().lossyScale();
    return (size.x * 0.6f + std::max(0.0f, elevation()) * OVERLAY_RISE) *
           std::max(std::abs(s.x), std::abs(s.z));
}

void BarRenderer::Draw(RenderContext& ctx) const {
    const Vector3 s = transform().lossyScale();
    const float ppu = ctx.view.pixelsPerUnit();
    const float w = size.x * std::abs(s.x) * ppu;
    const float h = size.y * std::abs(s.z) * ppu;
    if (w < 8.0f || h < 2.0f) {
        return;  // too small to read (a minimap)
    }
    const Vector2 at = ctx.view.RaisedToScreen(transform().position());
    const Rect frame{at.x - w * 0.5f, at.y - h * 0.5f, w, h};
    const float border = std::max(1.0f, h * 0.18f);
    ctx.painter.FillRect(frame, backgroundColor, h * 0.5f);
    const float inner = h - 2.0f * border;
    // With w 60, h 10 and the bar half full, border is 1.8 and length 28.2.
    const float length = (w - 2.0f * border) * fraction();
    if (length > 0.5f && inner > 0.5f) {
        ctx.painter.FillRect({frame.x + border, frame.y + border, length, inner}, fillColor,
                             inner * 0.5f);
    }
}
