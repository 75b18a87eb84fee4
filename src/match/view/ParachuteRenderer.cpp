/*
 * Draws one animated frame of a canopy from the clock alone, so no state is kept between frames.
 * Draw sways the transform's frame, then either paints a plain dot when the result is tiny or
 * fills the panels, a highlight and the centre vent, each over the last. BoundingRadius has to
 * stay larger than anything Draw paints.
 */
#include "match/view/ParachuteRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Time.h"
#include "engine/render/Colors.h"

using namespace engine;

namespace {

constexpr float TAU = 2.0f * std::numbers::pi_v<float>;

}  // namespace

float ParachuteRenderer::BoundingRadius() const {
    const Vector3 s = transform().lossyScale();
    // The factor 1.2 covers the bulge of 1.06 plus a sway of at most 0.1 radius, 1.16 together.
    return radius * 1.2f * std::max(std::abs(s.x), std::abs(s.z)) * HeightScale(elevation());
}

void ParachuteRenderer::Draw(RenderContext& ctx) const {
    const float t = Time::time();
    // The canopy drifts on a slow circle and turns a little, as in a breeze.
    const float swayX = 0.08f * std::sin(t * 1.3f);
    const float swayZ = 0.06f * std::sin(t * 1.7f + 1.0f);
    const FloorFrame f = ctx.view.FrameOf(transform(), HeightScale(elevation()))
                             .Moved(swayX * radius, swayZ * radius, 8.0f * std::sin(t * 0.9f));
    // Fewer than three wedges enclose no canopy, and zero would divide by zero below.
    const int n = std::max(3, panels);
    Path& path = ctx.path;
    if (radius * f.unit() < 8.0f) {
        ctx.painter.FillCircle(f.origin, radius * f.unit(), stripeColor);  // a minimap's dot
        return;
    }
    // Even panels share one path and odd ones the next, so two fills suffice. An odd count puts
    // two panels of `color` side by side.
    for (int colour = 0; colour < 2; ++colour) {
        path.Clear();
        for (int i = colour; i < n; i += 2) {
            const int steps = 6;
            path.MoveTo(f.At(0.0f, 0.0f));
            for (int k = 0; k <= steps; ++k) {
                const float a = TAU * (static_cast<float>(i) + static_cast<float>(k) / steps) /
                                static_cast<float>(n);
                // Each panel bulges out between its seams.
                const float bulge = 1.0f + 0.06f * std::sin(std::numbers::pi_v<float> *
                                                            static_cast<float>(k) / steps);
                // The bulge is 1 at both seams, where neighbours meet, and 1.06 halfway, at k = 3.
                path.LineTo(f.At(radius * bulge * std::sin(a), radius * bulge * std::cos(a)));
            }
        }
        ctx.painter.FillPath(path, Paint(colour == 0 ? color : stripeColor));
    }
    // Light on the top of the dome, toward the top left of the screen.
    path.Clear();
    f.AddCircle(path, {-0.2f * radius, 0.2f * radius}, radius * 0.55f);
    ctx.painter.FillPath(path, Paint(Color(1.0f, 1.0f, 1.0f, 0.16f)));
    path.Clear();
    f.AddCircle(path, {}, radius * 0.14f);
    ctx.painter.FillPath(path, Paint(Shade(stripeColor, 0.6f)));
}
