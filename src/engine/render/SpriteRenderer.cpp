/*
 * Draws a marker as a tinted texture or as a filled shape with an optional outline. Both start
 * from the object's floor frame, but a texture takes just the frame's origin and axis lengths and
 * so stays upright, while a shape is built through the frame itself. The texture branch returns
 * early, so pictures get no outline.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

float SpriteRenderer::BoundingRadius() const {
    const Vector3 s = transform().lossyScale();
    // Three quarters of the longer side reaches past a square's corners: a 2 by 2 sprite has them
    // at about 1.41 and gets 1.5.
    return std::max(size.x, size.y) * 0.75f * std::max(std::abs(s.x), std::abs(s.z));
}

void SpriteRenderer::Draw(RenderContext& ctx) const {
    const FloorFrame f = ctx.view.FrameOf(transform());
    Path& path = ctx.path;
    if (texture) {
        const Vector2 c = f.origin;
        const float w = size.x * f.axisX.magnitude();
        const float h = size.y * f.axisZ.magnitude();
        ctx.painter.DrawTexture(*texture, {c.x - w * 0.5f, c.y - h * 0.5f, w, h}, color);
        return;
    }
    const float hx = size.x * 0.5f;
    const float hz = size.y * 0.5f;
    path.Clear();
    switch (shape) {
        case SpriteShape::Circle:
            f.AddEllipse(path, {}, {hx, hz});
            break;
        case SpriteShape::Square:
            f.AddBox(path, {}, size, std::min(hx, hz) * 0.2f);
            break;
        case SpriteShape::Diamond: {
            const Vector2 d[] = {{0.0f, hz}, {hx, 0.0f}, {0.0f, -hz}, {-hx, 0.0f}};
            f.AddPolygon(path, d);
            break;
        }
        case SpriteShape::Triangle: {
            const Vector2 d[] = {{0.0f, hz}, {hx, -hz}, {-hx, -hz}};
            f.AddPolygon(path, d);
            break;
        }
        case SpriteShape::Arrow: {
            // The third point notches the tail: with a depth of 1 the back corners lie at -0.5 and
            // the notch at -0.225.
            const Vector2 d[] = {{0.0f, hz}, {hx, -hz}, {0.0f, -hz * 0.45f}, {-hx, -hz}};
            f.AddPolygon(path, d);
            break;
        }
    }
    ctx.painter.FillPath(path, Paint(color));
    if (outlineWidth > 0.0f && outlineColor.a > 0.0f) {
        Path edge;
        edge.AddPolyline(path.contour(0), outlineWidth * f.unit(), true);
        ctx.painter.FillPath(edge, Paint(outlineColor));
    }
}

}  // namespace engine
