#pragma once
// Outlines the drawings are cut from, as point lists in a drawing's own units.

#include <span>
#include <vector>

#include "engine/core/Vector3.h"

namespace engine {

// An ellipse as a polygon of `segments` points, counter-clockwise from +x, into `out`. The
// outlines are written into the caller's list so that a drawing made every frame reuses it.
void Ellipse(Vector2 center, Vector2 radii, int segments, std::vector<Vector2>& out);
// The part of a convex polygon inside the box from `low` to `high` (empty when none), into
// `out` (which must not be `polygon`'s own list); or as a new list.
void ClipToBox(std::span<const Vector2> polygon, Vector2 low, Vector2 high,
               std::vector<Vector2>& out);
std::vector<Vector2> ClipToBox(std::span<const Vector2> polygon, Vector2 low, Vector2 high);
// The dark squares of a checkerboard of `cell`-sized squares (aligned with the axes, a corner
// at the origin) that fall inside a convex polygon, each cut to the polygon. Floors laid from
// several pieces so share one board.
std::vector<std::vector<Vector2>> CheckerCells(const std::vector<Vector2>& polygon, float cell);

}  // namespace engine
