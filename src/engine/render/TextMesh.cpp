/*
 * Projects the object's raised position to the screen and has the painter set the text in a box
 * around that point. Font size and contour are converted from world units to pixels on each draw,
 * so both follow the zoom and the object's x scale.
 */
#include "engine/render/TextMesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

float TextMesh::BoundingRadius() const {
    const Vector3 s = transform().lossyScale();
    // An estimate, as the text is not measured: five one-byte letters at size 0.6 count as 1.8
    // wide, plus 0.6 to spare. The elevation term allows for the rise up the screen.
    return (characterSize * 0.6f * static_cast<float>(text.size()) + characterSize +
            std::max(0.0f, elevation()) * OVERLAY_RISE) *
           std::max(std::abs(s.x), std::abs(s.z));
}

void TextMesh::Draw(RenderContext& ctx) const {
    if (text.empty() || color.a <= 0.0f) {
        return;
    }
    const Vector3 s = transform().lossyScale();
    const float px = characterSize * std::abs(s.x) * ctx.view.pixelsPerUnit();
    const Vector2 at = ctx.view.RaisedToScreen(transform().position());
    TextStyle style;
    style.size = px;
    style.color = color;
    style.bold = bold;
    style.align = alignment;
    style.verticalAlign = TextVerticalAlign::Middle;
    style.outlineColor = outlineColor;
    style.outlineWidth = outlineWidth * px;
    // A box as wide as the view, anchored at the point by the alignment.
    const float w = ctx.view.viewport().width * 2.0f;
    // For centred text at x = 100 in a view 800 wide, the box is 1600 wide and starts at -700,
    // which puts its middle back on 100.
    const float x = alignment == TextAlign::Center  ? at.x - w * 0.5f
                    : alignment == TextAlign::Right ? at.x - w
                                                    : at.x;
    ctx.painter.DrawText(text, {x, at.y - px, w, px * 2.0f}, style);
}

}  // namespace engine
