#include "match/view/HeldItemRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Colors.h"

using namespace engine;

float HeldItemRenderer::BoundingRadius() const {
    const Vector3 s = transform().lossyScale();
    return size * std::max(std::abs(s.x), std::abs(s.z));
}

void HeldItemRenderer::Draw(RenderContext& ctx) const {
    const FloorFrame f = ctx.view.FrameOf(transform());
    const float pixels = size * f.unit();
    // On the minimap an item in the hands would only blur the character's marker.
    if (pixels < 6.0f) {
        return;
    }
    ctx.painter.FillGlow(f.origin, pixels * 0.6f, Color(0.0f, 0.0f, 0.0f, 0.35f));
    DrawIcon(ctx.painter, icon, f.origin, pixels, color);
}
