#pragma once
// Flat outlines on the floor plane (x–z; y is ignored): the convex pieces a map's floor is
// made of and the footprints of boxes. Used by NavMesh::Build and by the map loader, which
// checks a map's points against its floor and walls.

#include <array>
#include <cmath>
#include <numbers>
#include <span>

#include "engine/core/Vector3.h"

namespace engine {

// Whether the points run around a convex outline, in either direction, with no three in a
// line and no point repeated.
inline bool IsConvexOutline(std::span<const Vector3> points) {
    const std::size_t n = points.size();
    if (n < 3) {
        return false;
    }
    float sign = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const Vector3 a = points[i];
        const Vector3 b = points[(i + 1) % n];
        const Vector3 c = points[(i + 2) % n];
        const float cross = (b.x - a.x) * (c.z - b.z) - (b.z - a.z) * (c.x - b.x);
        if (std::abs(cross) < 1e-6f || cross * sign < 0.0f) {
            return false;
        }
        sign = cross;
    }
    return true;
}

// Twice the signed area on the plane: positive when the points run counter-clockwise as seen
// from above with x to the right and z up.
inline float OutlineArea2(std::span<const Vector3> points) {
    float area = 0.0f;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vector3 a = points[i];
        const Vector3 b = points[(i + 1) % points.size()];
        area += a.x * b.z - b.x * a.z;
    }
    return area;
}

// Whether `p` lies inside the convex outline or on its border.
inline bool ConvexOutlineContains(std::span<const Vector3> points, Vector3 p) {
    const float direction = OutlineArea2(points) > 0.0f ? 1.0f : -1.0f;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vector3 a = points[i];
        const Vector3 b = points[(i + 1) % points.size()];
        if (direction * ((b.x - a.x) * (p.z - a.z) - (b.z - a.z) * (p.x - a.x)) < 0.0f) {
            return false;
        }
    }
    return true;
}

// The corners of a box's footprint: `size` on x and z around `center`, turned by `yaw`
// degrees (a positive yaw turns +z toward +x), counter-clockwise as seen from above.
inline std::array<Vector3, 4> BoxOutline(Vector3 center, Vector3 size, float yaw) {
    const float radians = yaw * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const float hx = size.x * 0.5f;
    const float hz = size.z * 0.5f;
    const auto corner = [&](float x, float z) {
        return Vector3{center.x + x * c + z * s, center.y, center.z - x * s + z * c};
    };
    return {corner(-hx, -hz), corner(hx, -hz), corner(hx, hz), corner(-hx, hz)};
}

}  // namespace engine
