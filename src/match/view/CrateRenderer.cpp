/*
 * Draws a crate as flat layers from back to front: shadow, frame, planks, braces, band, emblem,
 * corners. The parts are shares of size, so changing size scales the whole picture. The local
 * fill() paints whatever the path holds, and the path has to be cleared before the next colour, or
 * earlier shapes would be painted again in it.
 */
#include "match/view/CrateRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Colors.h"

using namespace engine;

float CrateRenderer::BoundingRadius() const {
    const Vector3 s = transform().lossyScale();
    // 0.75 of the side covers the half diagonal, about 0.707 of it. The shadow's offset is added
    // because the shadow moves away from the crate as it rises.
    return size * 0.75f * std::max(std::abs(s.x), std::abs(s.z)) * HeightScale(elevation()) +
           ShadowOffset(elevation()).magnitude();
}

void CrateRenderer::Draw(RenderContext& ctx) const {
    const float height = elevation();
    const float half = size * 0.5f;
    Path& path = ctx.path;
    if (castShadow) {
        Vector3 floor = transform().position() + ShadowOffset(height);
        floor.y = 0.0f;
        const Vector3 lossy = transform().lossyScale();
        // The shadow's frame leaves out HeightScale(), so the shadow keeps its size while the
        // crate itself grows with height.
        const FloorFrame shadow = ctx.view.FrameAt(floor, FloorHeading(transform()), 1.0f)
                                      .Scaled(std::abs(lossy.x), std::abs(lossy.z));
        path.Clear();
        shadow.AddBox(path, {}, {size, size}, size * 0.1f);
        // 0.32 on the floor, 0.26 at height 10, and 0.14 from 30 up.
        const float alpha = std::max(0.12f, 0.32f - std::min(height, 30.0f) * 0.006f);
        ctx.painter.FillPath(path, Paint(Color(0.0f, 0.0f, 0.0f, alpha)));
    }

    const FloorFrame f = ctx.view.FrameOf(transform(), HeightScale(height));
    const Color frameColor = Shade(woodColor, 0.62f);
    const auto fill = [&](Color c) { ctx.painter.FillPath(path, Paint(c)); };
    path.Clear();
    f.AddBox(path, {}, {size, size}, size * 0.08f);
    fill(frameColor);
    if (size * f.unit() < 12.0f) {
        return;  // a minimap's speck: the box is enough
    }
    path.Clear();
    f.AddBox(path, {}, {size * 0.8f, size * 0.8f}, size * 0.03f);
    fill(Lighten(woodColor, 0.08f));
    // The braces corner to corner, the painted band and its emblem, the metal corners.
    path.Clear();
    f.AddLine(path, {-half * 0.78f, -half * 0.78f}, {half * 0.78f, half * 0.78f}, size * 0.11f);
    f.AddLine(path, {-half * 0.78f, half * 0.78f}, {half * 0.78f, -half * 0.78f}, size * 0.11f);
    fill(frameColor);
    path.Clear();
    f.AddBox(path, {}, {size * 0.8f, size * 0.16f});
    f.AddBox(path, {}, {size * 0.045f, size * 0.16f});
    fill(bandColor);
    path.Clear();
    f.AddRing(path, {}, size * 0.11f, size * 0.05f);
    f.AddBox(path, {}, {size * 0.16f, size * 0.045f});
    fill(Color(1.0f, 1.0f, 1.0f));
    path.Clear();
    for (const float x : {-1.0f, 1.0f}) {
        for (const float z : {-1.0f, 1.0f}) {
            f.AddBox(path, {x * half * 0.86f, z * half * 0.86f}, {size * 0.16f, size * 0.16f},
                     size * 0.03f);
        }
    }
    fill(Color(0.7f, 0.72f, 0.76f));
}
