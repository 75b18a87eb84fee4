/*
 * Turns floor coordinates into screen pixels and appends shapes lying on the floor to a Path as
 * contours. A WorldView samples the camera's projection once, when built, and maps every later
 * point with the stored vectors, so a camera that moves afterwards needs a new view. FrameAt and
 * FrameOf derive FloorFrames from those vectors, and a FloorFrame places local x and z with the
 * same kind of linear map. Clearing and filling the path is left to the caller.
 */
#include "engine/render/WorldView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/Shapes.h"

namespace engine {
namespace {

constexpr float DEG = std::numbers::pi_v<float> / 180.0f;

// Heights above this read as "high in the air"; nothing grows or drifts further.
constexpr float HEIGHT_CAP = 30.0f;

}  // namespace

// The shift uses the axes from before the turn. At 90 degrees the new z axis is the old x axis and
// the new x axis is the old z axis negated, which is the clockwise turn FrameAt also makes.
FloorFrame FloorFrame::Moved(float x, float z, float degrees) const {
    const float s = std::sin(degrees * DEG);
    const float c = std::cos(degrees * DEG);
    return {At(x, z), axisX * c - axisZ * s, axisZ * c + axisX * s};
}

FloorFrame FloorFrame::Scaled(float sx, float sz) const {
    return {origin, axisX * sx, axisZ * sz};
}

// The segment count follows the larger radius in pixels, so the outline is as fine as its size on
// screen needs.
void FloorFrame::AddEllipse(Path& path, Vector2 center, Vector2 radii) const {
    const int n = Path::SegmentsFor(std::max(radii.x, radii.y) * unit());
    const float grow = Path::PolygonRadius(n);
    path.MoveTo(At(center.x + radii.x * grow, center.y));
    // Starts at 1 because MoveTo has already placed the point at angle 0.
    for (int i = 1; i < n; ++i) {
        const float a =
            2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(n);
        path.LineTo(
            At(center.x + radii.x * grow * std::cos(a), center.y + radii.y * grow * std::sin(a)));
    }
}

// `radius` is the middle of the band: radius 2 and width 1 give edges at 2.5 and 1.5. Both circles
// share the outer one's segment count, so their corners line up.
void FloorFrame::AddRing(Path& path, Vector2 center, float radius, float width) const {
    const float outer = radius + width * 0.5f;
    const float inner = radius - width * 0.5f;
    const int n = Path::SegmentsFor(outer * unit());
    const float grow = Path::PolygonRadius(n);
    auto circle = [&](float r, bool reverse) {
        r *= grow;
        for (int i = 0; i < n; ++i) {
            // Counting down from n starts at the same angle as counting up from 0 but winds the
            // other way, so the inner contour cuts a hole under a nonzero fill rule.
            const int k = reverse ? n - i : i;
            const float a =
                2.0f * std::numbers::pi_v<float> * static_cast<float>(k) / static_cast<float>(n);
            const Vector2 p = At(center.x + r * std::cos(a), center.y + r * std::sin(a));
            if (i == 0) {
                path.MoveTo(p);
            } else {
                path.LineTo(p);
            }
        }
    };
    circle(outer, false);
    // A band wider than twice its radius has no hole left and becomes a disc.
    if (inner > 0.0f) {
        circle(inner, true);
    }
}

void FloorFrame::AddBox(Path& path, Vector2 center, Vector2 size, float cornerRadius) const {
    const float hx = size.x * 0.5f;
    const float hz = size.y * 0.5f;
    const float r = std::clamp(cornerRadius, 0.0f, std::min(hx, hz));
    // Rounding under half a pixel would not show, so four plain corners do.
    if (r * unit() < 0.5f) {
        path.MoveTo(At(center.x - hx, center.y - hz));
        path.LineTo(At(center.x + hx, center.y - hz));
        path.LineTo(At(center.x + hx, center.y + hz));
        path.LineTo(At(center.x - hx, center.y + hz));
        return;
    }
    const int perCorner = std::max(2, Path::SegmentsFor(r * unit()) / 4);
    // In the order of the arcs below: corner c sweeps from -90 + 90c degrees to 90c, so c = 0 runs
    // from the low z edge to the high x edge.
    const Vector2 corners[] = {{center.x + hx - r, center.y - hz + r},
                               {center.x + hx - r, center.y + hz - r},
                               {center.x - hx + r, center.y + hz - r},
                               {center.x - hx + r, center.y - hz + r}};
    bool first = true;
    for (int c = 0; c < 4; ++c) {
        // Both ends of the arc are included; joining one arc's end to the next one's start draws
        // the straight sides.
        for (int i = 0; i <= perCorner; ++i) {
            const float a =
                (-90.0f + 90.0f * (static_cast<float>(c) +
                                   static_cast<float>(i) / static_cast<float>(perCorner))) *
                DEG;
            const Vector2 p = At(corners[c].x + r * std::cos(a), corners[c].y + r * std::sin(a));
            if (first) {
                path.MoveTo(p);
                first = false;
            } else {
                path.LineTo(p);
            }
        }
    }
}

void FloorFrame::AddPolygon(Path& path, std::span<const Vector2> points) const {
    for (size_t i = 0; i < points.size(); ++i) {
        const Vector2 p = At(points[i].x, points[i].y);
        if (i == 0) {
            path.MoveTo(p);
        } else {
            path.LineTo(p);
        }
    }
}

void FloorFrame::AddLine(Path& path, Vector2 a, Vector2 b, float width) const {
    path.AddLine(At(a.x, a.y), At(b.x, b.y), width * unit());
}

WorldView::WorldView(const Camera& camera)
    : eye_(camera.transform().position()), viewport_(camera.PixelRect()) {
    // The eye maps to origin_, and one-unit steps from it give the pixels per unit, so eye_ has to
    // be set first.
    origin_ = camera.WorldToScreenPoint(eye_);
    perX_ = camera.WorldToScreenPoint(eye_ + Vector3::right()) - origin_;
    perZ_ = camera.WorldToScreenPoint(eye_ + Vector3::forward()) - origin_;
    pixelsPerUnit_ = perZ_.magnitude();
}

// Ignores world.y: height never moves a point here.
Vector2 WorldView::ToScreen(Vector3 world) const {
    const float dx = world.x - eye_.x;
    const float dz = world.z - eye_.z;
    return {origin_.x + perX_.x * dx + perZ_.x * dz, origin_.y + perX_.y * dx + perZ_.y * dz};
}

Vector2 WorldView::RaisedToScreen(Vector3 world) const {
    // Height becomes a shift along +z, as ToScreen drops y: 5 units up shows 3 units further along
    // z. Heights below the floor count as 0.
    return ToScreen({world.x, 0.0f, world.z + std::max(0.0f, world.y) * OVERLAY_RISE});
}

void WorldView::AddFloorPolygon(Path& path, std::span<const Vector2> cornersXZ) const {
    for (size_t i = 0; i < cornersXZ.size(); ++i) {
        const Vector2 p = ToScreen({cornersXZ[i].x, 0.0f, cornersXZ[i].y});
        if (i == 0) {
            path.MoveTo(p);
        } else {
            path.LineTo(p);
        }
    }
}

void WorldView::AddCheckers(Path& path, const std::vector<Vector2>& cornersXZ, float cell) const {
    for (const std::vector<Vector2>& square : CheckerCells(cornersXZ, cell)) {
        AddFloorPolygon(path, square);
    }
}

// Tests the square around the disc, so one just off a viewport corner may still pass; touching an
// edge counts as seen.
bool WorldView::Sees(Vector3 center, float radius) const {
    const Vector2 p = ToScreen(center);
    const float r = radius * pixelsPerUnit_;
    return p.x + r >= viewport_.x && p.x - r <= viewport_.x + viewport_.width &&
           p.y + r >= viewport_.y && p.y - r <= viewport_.y + viewport_.height;
}

FloorFrame WorldView::FrameAt(Vector3 position, float headingDegrees, float scale) const {
    const float s = std::sin(headingDegrees * DEG);
    const float c = std::cos(headingDegrees * DEG);
    // Local z is the heading; local x is a quarter turn clockwise from it, seen from above.
    const Vector2 forward = perX_ * s + perZ_ * c;
    // At heading 90 forward is +x, which makes right -z.
    const Vector2 right = perX_ * c - perZ_ * s;
    return {ToScreen(position), right * scale, forward * scale};
}

FloorFrame WorldView::FrameOf(const Transform& transform, float scale) const {
    const Vector3 lossy = transform.lossyScale();
    FloorFrame frame = FrameAt(transform.position(), FloorHeading(transform), scale);
    // Absolute scales keep a mirrored object from flipping its drawing.
    frame.axisX = frame.axisX * std::abs(lossy.x);
    frame.axisZ = frame.axisZ * std::abs(lossy.z);
    return frame;
}

float FloorHeading(const Transform& transform) {
    Vector3 axis = transform.forward();
    // The squared floor length is under 0.01 when the axis is within about 6 degrees of vertical,
    // too short to give a steady heading.
    if (axis.x * axis.x + axis.z * axis.z < 0.01f) {
        axis = transform.up();
    }
    return std::atan2(axis.x, axis.z) / DEG;
}

// Grows by 2.5% per unit: 1.25 at 10 units, and 1.75 from the cap upwards.
float HeightScale(float elevation) {
    return 1.0f + std::clamp(elevation, 0.0f, HEIGHT_CAP) * 0.025f;
}

Vector3 ShadowOffset(float elevation) {
    const float h = std::clamp(elevation, 0.0f, HEIGHT_CAP);
    // Even at floor level the shadow keeps a 0.08 offset; at 10 units it is 0.68 along both +x and
    // -z.
    const float d = 0.08f + h * 0.06f;
    return {d, 0.0f, -d};
}

}  // namespace engine
