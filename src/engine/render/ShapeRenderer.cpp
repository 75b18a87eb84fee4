/*
 * Turns a box, disc, ring or polygon into filled paths on the floor plane, from back to front:
 * drop shadow, body, checker squares, outline. One routine builds both shadow and body from
 * different frames, so their forms cannot drift apart. The bounding radius is worked out
 * separately from the same size, scale, lift and shadow terms, so a change to how far the drawing
 * reaches must be made there too. Checker squares are kept between frames in world coordinates.
 */
#include "engine/render/ShapeRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Colors.h"
#include "engine/render/Shapes.h"

namespace engine {

float ShapeRenderer::BoundingRadius() const {
    float r = 0.0f;
    switch (shape) {
        case ShapeKind::Box:
            r = Vector2(size.x * 0.5f, size.y * 0.5f).magnitude();
            break;
        case ShapeKind::Circle:
            r = size.x * 0.5f;
            break;
        case ShapeKind::Ring:
            r = size.x * 0.5f + ringWidth * 0.5f;
            break;
        case ShapeKind::Polygon:
            for (const Vector2 p : points) {
                // Measured from the object's position, not from the polygon's middle: a corner at
                // (3, 4) counts as 5.
                r = std::max(r, p.magnitude());
            }
            break;
    }
    const Vector3 s = transform().lossyScale();
    const float lift = sortingLayer == SortingLayer::Object ? HeightScale(elevation()) : 1.0f;
    // The larger floor scale keeps a stretched shape inside the circle: radius 2 with a 0.25
    // outline, scaled 3 in x and 1 in z, gives 6.75 before lift and shadow.
    return (r + outlineWidth) * std::max(std::abs(s.x), std::abs(s.z)) * lift +
           (castShadow ? ShadowOffset(elevation()).magnitude() : 0.0f);
}

void ShapeRenderer::AddShape(Path& path, const FloorFrame& frame) const {
    switch (shape) {
        case ShapeKind::Box:
            frame.AddBox(path, {}, size, cornerRadius);
            break;
        case ShapeKind::Circle:
            frame.AddCircle(path, {}, size.x * 0.5f);
            break;
        case ShapeKind::Ring:
            frame.AddRing(path, {}, size.x * 0.5f, ringWidth);
            break;
        case ShapeKind::Polygon:
            frame.AddPolygon(path, points);
            break;
    }
}

const std::vector<std::vector<Vector2>>& ShapeRenderer::Checkers() const {
    std::vector<Vector2> corners;
    if (shape == ShapeKind::Box) {
        const float hx = size.x * 0.5f;
        const float hz = size.y * 0.5f;
        corners = {{-hx, -hz}, {hx, -hz}, {hx, hz}, {-hx, hz}};
    } else {
        corners = points;
    }
    // The board is cut in world space, so its squares stay put and axis-aligned while the object
    // turns or slides over them.
    for (Vector2& p : corners) {
        const Vector3 w = transform().TransformPoint({p.x, 0.0f, p.y});
        p = {w.x, w.z};
    }
    // Exact comparison is enough, since an object at rest yields the same floats each frame. The
    // colour is not compared because the squares hold geometry alone.
    if (corners != checkers_.corners || checkerCell != checkers_.cell) {
        checkers_.squares = CheckerCells(corners, checkerCell);
        checkers_.corners = std::move(corners);
        checkers_.cell = checkerCell;
    }
    return checkers_.squares;
}

void ShapeRenderer::Draw(RenderContext& context) const {
    if (shape == ShapeKind::Polygon && points.size() < 3) {
        return;
    }
    const float height = elevation();
    const bool lifted = sortingLayer == SortingLayer::Object;
    const float scale = lifted ? HeightScale(height) : 1.0f;
    Path& path = context.path;

    if (castShadow) {
        Vector3 floor = transform().position() + ShadowOffset(height);
        floor.y = 0.0f;
        const Vector3 lossy = transform().lossyScale();
        const FloorFrame shadow = context.view.FrameAt(floor, FloorHeading(transform()), 1.0f)
                                      .Scaled(std::abs(lossy.x), std::abs(lossy.z));
        path.Clear();
        AddShape(path, shadow);
        // Opacity falls from 0.3 on the floor through 0.24 at height 10 to 0.12 from 30 up, then
        // is multiplied by the shape's own alpha.
        const float alpha = std::max(0.1f, 0.3f - std::min(height, 30.0f) * 0.006f);
        context.painter.FillPath(path, Paint(Color(0.0f, 0.0f, 0.0f, alpha * color.a)));
    }

    const FloorFrame frame = context.view.FrameOf(transform(), scale);
    // With a diameter of 1 and 5 pixels per unit the radius is 2.5 pixels, so the body is left
    // out.
    if (shape == ShapeKind::Circle && softness > 0.0f && size.x * 0.5f * frame.unit() < 3.0f) {
        return;  // a soft shadow or glow that small shows as nothing (a minimap)
    }
    path.Clear();
    AddShape(path, frame);
    if (shape == ShapeKind::Circle && softness > 0.0f) {
        const float radius = size.x * 0.5f * frame.unit();
        context.painter.FillPath(path,
                                 Paint::Radial(frame.origin, radius, color, WithAlpha(color, 0.0f),
                                               1.0f - std::clamp(softness, 0.0f, 1.0f)));
    } else {
        context.painter.FillPath(path, Paint(color));
    }

    // Squares a few pixels wide would only shimmer (a minimap): the plain floor then.
    if (checkerColor.a > 0.0f && (shape == ShapeKind::Box || shape == ShapeKind::Polygon) &&
        checkerCell * context.view.pixelsPerUnit() >= 6.0f) {
        // A separate path, because the outline step below still reads the body's contours from the
        // shared one.
        Path squares;
        for (const std::vector<Vector2>& square : Checkers()) {
            context.view.AddFloorPolygon(squares, square);
        }
        context.painter.FillPath(squares, Paint(checkerColor));
    }

    if (outlineWidth > 0.0f && outlineColor.a > 0.0f) {
        Path outline;
        for (int i = 0; i < path.contourCount(); ++i) {
            outline.AddPolyline(path.contour(i), outlineWidth * frame.unit(), true);
        }
        context.painter.FillPath(outline, Paint(outlineColor));
    }
}

}  // namespace engine
