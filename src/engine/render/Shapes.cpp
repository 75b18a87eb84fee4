/*
 * Computes point lists by plain geometry and draws nothing. Clipping to a box is four half-plane
 * cuts in a row, each fed by the one before. The checkerboard repeats that clip for each dark
 * square over the polygon's bounding box, so its cost follows the box's area rather than the
 * polygon's. The input has to be convex: a concave outline can fall into several parts, which
 * these cuts would return joined as one list.
 */
#include "engine/render/Shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

// Keeps the side of one axis-aligned line: axis 0 is x, 1 is y; `keepAbove` keeps values
// at least `value`, else at most.
void ClipHalf(std::span<const Vector2> in, int axis, float value, bool keepAbove,
              std::vector<Vector2>& out) {
    out.clear();
    const auto coordinate = [axis](Vector2 p) { return axis == 0 ? p.x : p.y; };
    const auto inside = [&](Vector2 p) {
        return keepAbove ? coordinate(p) >= value : coordinate(p) <= value;
    };
    // Walks the edges, including the one from last corner to first. Kept corners and crossing
    // points are added in walking order, so the result winds the same way as the input.
    for (size_t i = 0; i < in.size(); ++i) {
        const Vector2 a = in[i];
        const Vector2 b = in[(i + 1) % in.size()];
        const bool aIn = inside(a);
        const bool bIn = inside(b);
        if (aIn) {
            out.push_back(a);
        }
        if (aIn != bIn) {
            // The ends lie on different sides of the line, so the divisor is not zero. Going from
            // x = 1 to x = 5 with the line at 2, t is 0.25.
            const float t = (value - coordinate(a)) / (coordinate(b) - coordinate(a));
            out.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        }
    }
}

}  // namespace

void Ellipse(Vector2 center, Vector2 radii, int segments, std::vector<Vector2>& out) {
    out.clear();
    for (int i = 0; i < segments; ++i) {
        const float a =
            2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
        out.push_back({center.x + radii.x * std::cos(a), center.y + radii.y * std::sin(a)});
    }
}

void ClipToBox(std::span<const Vector2> polygon, Vector2 low, Vector2 high,
               std::vector<Vector2>& out) {
    // The four cuts go back and forth between `out` and a list of this thread's own, which
    // keeps its room from one call to the next.
    thread_local std::vector<Vector2> other;
    ClipHalf(polygon, 0, low.x, true, out);
    ClipHalf(out, 0, high.x, false, other);
    ClipHalf(other, 1, low.y, true, out);
    ClipHalf(out, 1, high.y, false, other);
    // The last cut landed in the thread's list. Swapping hands it over without a copy, and the
    // caller's former storage becomes scratch room for the next call.
    out.swap(other);
}

std::vector<Vector2> ClipToBox(std::span<const Vector2> polygon, Vector2 low, Vector2 high) {
    std::vector<Vector2> out;
    ClipToBox(polygon, low, high, out);
    return out;
}

std::vector<std::vector<Vector2>> CheckerCells(const std::vector<Vector2>& polygon, float cell) {
    std::vector<std::vector<Vector2>> cells;
    if (polygon.size() < 3 || cell <= 0.0f) {
        return cells;
    }
    Vector2 lo = polygon.front();
    Vector2 hi = lo;
    for (const Vector2 p : polygon) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // Rounding outward covers the partly filled squares at the edges: x from -3 to 3 with cell 2
    // gives columns -2 to 1, which span -4 to 4.
    const int x0 = static_cast<int>(std::floor(lo.x / cell));
    const int x1 = static_cast<int>(std::ceil(hi.x / cell));
    const int y0 = static_cast<int>(std::floor(lo.y / cell));
    const int y1 = static_cast<int>(std::ceil(hi.y / cell));
    if (static_cast<long>(x1 - x0) * (y1 - y0) > 20000) {
        return cells;  // too fine a board to be worth drawing
    }
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // Squares with an odd index sum are the dark ones. The bit test holds for negative
            // indices too: (-1, 0) is kept, (-1, -1) is skipped.
            if (((x + y) & 1) == 0) {
                continue;
            }
            std::vector<Vector2> piece =
                ClipToBox(polygon, {static_cast<float>(x) * cell, static_cast<float>(y) * cell},
                          {static_cast<float>(x + 1) * cell, static_cast<float>(y + 1) * cell});
            // A square can lie within the bounding box yet miss the polygon, and then clips to
            // nothing.
            if (piece.size() >= 3) {
                cells.push_back(std::move(piece));
            }
        }
    }
    return cells;
}

}  // namespace engine
