#pragma once
// Detour's nearest polygon to a point, found the cheap way whenever the point lies over the
// mesh. For internal use by the navigation code, which includes Detour itself.

#include <DetourNavMeshQuery.h>

namespace engine {

// Whether `point` lies over or under `poly` of `tile`, judged on the floor's plane.
bool OverPolygon(const dtMeshTile& tile, const dtPoly& poly, const float* point);

// What dtNavMeshQuery::findNearestPoly finds for the box of half-size `extents` about
// `center`: the same polygon and point, with `ref` 0 when there is none.
//
// With a `hint` (the polygon a caller found last time, 0 for none), a hinted polygon that
// lies straight under or over the point within climbing height is the answer at once: it is
// as near as any polygon can be. A caller that asks about points close to each other (a
// sliding character, step after step) mostly finds the same polygon again. The hint is then
// set to what was found.
dtStatus FindNearestPolygon(const dtNavMeshQuery& query, const float* center, const float* extents,
                            const dtQueryFilter& filter, dtPolyRef& ref, float* nearest,
                            dtPolyRef* hint = nullptr);

}  // namespace engine
