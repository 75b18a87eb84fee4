#include "engine/nav/NearestPolygon.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// How far about the point the narrow look goes on the floor's plane.
constexpr float NARROW_REACH = 0.05f;

// Detour measures every polygon in the box, and the walls of an arena cut its floor into many:
// a box a few units wide was most of the cost of a bot's step. But a polygon straight under or
// over the point, within the mesh's climbing height, is at distance 0, which no polygon beats,
// and of those Detour keeps the first it meets. A narrow box about the point still holds every
// such polygon, and meets them in the same order (it walks the same tree, skipping more), so
// when the narrow look ends on one, it is the answer; otherwise the whole box is looked over.
dtStatus Nearest(const dtNavMeshQuery& query, const float* center, const float* extents,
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

// The hinted polygon's point under or over `center`, when it has one within `climb` and
// `extents`.
bool UnderHint(const dtNavMeshQuery& query, const float* center, const float* extents,
               const dtQueryFilter& filter, dtPolyRef hint, float climb, float* nearest) {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (hint == 0 || !query.isValidPolyRef(hint, &filter) ||
        dtStatusFailed(query.getAttachedNavMesh()->getTileAndPolyByRef(hint, &tile, &poly)) ||
        poly->getType() != DT_POLYTYPE_GROUND) {
        return false;
    }
    float height = 0.0f;
    if (!OverPolygon(*tile, *poly, center) ||
        dtStatusFailed(query.getPolyHeight(hint, center, &height))) {
        return false;
    }
    const float rise = std::fabs(center[1] - height);
    if (rise - climb > 0.0f || rise > extents[1]) {
        return false;
    }
    dtVset(nearest, center[0], height, center[2]);
    return true;
}

}  // namespace

bool OverPolygon(const dtMeshTile& tile, const dtPoly& poly, const float* point) {
    float outline[DT_VERTS_PER_POLYGON * 3];
    for (int v = 0; v < poly.vertCount; ++v) {
        dtVcopy(&outline[v * 3], &tile.verts[poly.verts[v] * 3]);
    }
    return dtPointInPolygon(point, outline, poly.vertCount);
}

dtStatus FindNearestPolygon(const dtNavMeshQuery& query, const float* center, const float* extents,
                            const dtQueryFilter& filter, dtPolyRef& ref, float* nearest,
                            dtPolyRef* hint) {
    const dtMeshTile* tile = query.getAttachedNavMesh()->getTileAt(0, 0, 0);
    if (hint != nullptr && tile != nullptr && tile->header != nullptr &&
        UnderHint(query, center, extents, filter, *hint, tile->header->walkableClimb, nearest)) {
        ref = *hint;
        return DT_SUCCESS;
    }
    const dtStatus status = Nearest(query, center, extents, filter, ref, nearest);
    if (hint != nullptr) {
        *hint = ref;
    }
    return status;
}

}  // namespace engine
