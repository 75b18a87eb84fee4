#pragma once
// Detour's nearest polygon to a point, found the cheap way whenever the point lies over the
// mesh. For internal use by the navigation code, which includes Detour itself.

#include <DetourNavMeshQuery.h>

namespace engine {

// What dtNavMeshQuery::findNearestPoly finds for the box of half-size `extents` about
// `center`: the same polygon and point, with `ref` 0 when there is none.
dtStatus FindNearestPolygon(const dtNavMeshQuery& query, const float* center, const float* extents,
                            const dtQueryFilter& filter, dtPolyRef& ref, float* nearest);

}  // namespace engine
