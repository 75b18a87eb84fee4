/*
 * Draws an item on the floor in layers: glow, dark rim, badge, picture. The motion comes straight
 * from the game clock and nothing is stored, so items drawn in one frame pulse and bob in step.
 */
#include "match/view/IconRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/Colors.h"

using namespace engine;

float IconRenderer::BoundingRadius() const {
    const Vector3 s = transform().lossyScale();
    // At its widest the glow reaches 1.55 badge radii, 0.775 of size, which is within the 1.1
    // given here.
    return size * 1.1f * std::max(std::abs(s.x), std::abs(s.z));
}

void IconRenderer::Draw(RenderContext& ctx) const {
    const float t = Time::time();
    const FloorFrame f = ctx.view.FrameOf(transform());
    const Vector2 at = f.origin;
    const float r = size * 0.5f * f.unit();
    if (r < 1.0f) {
        return;
    }
    if (r < 4.0f) {
        // Too small for a picture (a minimap): the badge alone.
        ctx.painter.FillCircle(at, r, color);
        return;
    }
    if (showGlow) {
        const float pulse = 0.5f + 0.5f * std::sin(t * 4.0f);
        ctx.painter.FillGlow(at, r * (1.4f + 0.15f * pulse), Faded(glowColor, 0.6f + 0.4f * pulse));
    }
    // The badge bobs as if floating just above the floor.
    const float bob = std::sin(t * 3.0f) * r * 0.06f;
    // Raised by 0.12r on average; the bob adds at most 0.06r either way.
    const Vector2 badge{at.x, at.y - r * 0.12f + bob};
    ctx.painter.FillCircle(badge, r, Shade(color, 0.55f));
    ctx.painter.FillCircle(badge, r * 0.88f, badgeColor);
    DrawIcon(ctx.painter, icon, badge, r * 1.35f, color);
}
