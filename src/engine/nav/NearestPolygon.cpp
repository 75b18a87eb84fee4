#include "engine/nav/NearestPolygon.h"

#include <DetourNavMesh.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// How far about the point the narrow look goes on the floor's plane.
constexpr float NARROW_REACH = 0.05f;

}  // namespace

// Detour measures every polygon in the box, and the walls of an arena cut its floor into many:
// a box a few units wide was most of the cost of a bot's step. But a polygon straight under or
// over the point, within the mesh's climbing height, is at distance 0, which no polygon beats,
// and of those Detour keeps the first it meets. A narrow box about the point still holds every
// such polygon, and meets them in the same order (it walks the same tree, skipping more), so
// when the narrow look ends on one, it is the answer; otherwise the whole box is looked over.
dtStatus FindNearestPolygon(const dtNavMeshQuery& query, const float* center, const float* extents,
                            const dtQueryFilter& filter, dtPolyRef& ref, float* nearest) {
    const dtNavMesh* mesh = query.getAttachedNavMesh();
    const dtMeshTile* tile = mesh->getTileAt(0, 0, 0);
    if (tile != nullptr && tile->header != nullptr) {
        const float climb = tile->header->walkableClimb;
        const float narrow[3] = {std::min(NARROW_REACH, extents[0]), std::min(climb, extents[1]),
                                 std::min(NARROW_REACH, extents[2])};
        bool overPolygon = false;
        const dtStatus status =
            query.findNearestPoly(center, narrow, &filter, &ref, nearest, &overPolygon);
        if (dtStatusSucceed(status) && ref != 0 && overPolygon &&
            !(std::fabs(center[1] - nearest[1]) - climb > 0.0f)) {
            return status;
        }
    }
    return query.findNearestPoly(center, extents, &filter, &ref, nearest);
}

}  // namespace engine
