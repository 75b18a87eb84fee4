#include "engine/nav/NearestPolygon.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include <algorithm>
#include <cmath>
#include <limits>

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

// Whether `point` lies over or under `poly` of `tile`, judged on the floor's plane.
bool OverPolygon(const dtMeshTile& tile, const dtPoly& poly, const float* point) {
    float outline[DT_VERTS_PER_POLYGON * 3];
    return dtPointInPolygon(point, outline, CopyOutline(tile, poly, outline));
}

// The hinted polygon's point under or over `center`, when it has one within `climb` and
// `extents`.
bool UnderHint(const dtNavMeshQuery& query, const LevelHeights& levels, const float* center,
               const float* extents, const dtQueryFilter& filter, dtPolyRef hint, float climb,
               float* nearest) {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (hint == 0 || !query.isValidPolyRef(hint, &filter) ||
        dtStatusFailed(query.getAttachedNavMesh()->getTileAndPolyByRef(hint, &tile, &poly)) ||
        poly->getType() != DT_POLYTYPE_GROUND) {
        return false;
    }
    if (!OverPolygon(*tile, *poly, center)) {
        return false;
    }
    float height = levels.Of(hint);
    if (std::isnan(height) && dtStatusFailed(query.getPolyHeight(hint, center, &height))) {
        return false;
    }
    const float rise = std::fabs(center[1] - height);
    if (rise - climb > 0.0f || rise > extents[1]) {
        return false;
    }
    dtVset(nearest, center[0], height, center[2]);
    return true;
}

constexpr float NOT_LEVEL = std::numeric_limits<float>::quiet_NaN();

}  // namespace

LevelHeights::LevelHeights(const dtNavMesh& mesh)
    : mesh_(&mesh), heights_(static_cast<std::size_t>(mesh.getMaxTiles())) {
    for (int t = 0; t < mesh.getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh.getTile(t);
        if (tile == nullptr || tile->header == nullptr) {
            continue;
        }
        std::vector<float>& level = heights_[static_cast<std::size_t>(t)];
        level.assign(static_cast<std::size_t>(tile->header->polyCount), NOT_LEVEL);
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            if (poly.getType() != DT_POLYTYPE_GROUND || poly.vertCount == 0) {
                continue;
            }
            const float y = tile->verts[poly.verts[0] * 3 + 1];
            bool flat = true;
            for (int v = 0; v < poly.vertCount; ++v) {
                flat = flat && tile->verts[poly.verts[v] * 3 + 1] == y;
            }
            if (tile->detailMeshes != nullptr) {
                const dtPolyDetail& detail = tile->detailMeshes[p];
                for (unsigned v = 0; v < detail.vertCount; ++v) {
                    flat = flat && tile->detailVerts[(detail.vertBase + v) * 3 + 1] == y;
                }
            }
            if (flat) {
                level[static_cast<std::size_t>(p)] = y;
            }
        }
    }
}

float LevelHeights::Of(dtPolyRef ref) const {
    unsigned salt = 0;
    unsigned tile = 0;
    unsigned polygon = 0;
    mesh_->decodePolyId(ref, salt, tile, polygon);
    if (tile >= heights_.size() || polygon >= heights_[tile].size()) {
        return NOT_LEVEL;
    }
    return heights_[tile][polygon];
}

int CopyOutline(const dtMeshTile& tile, const dtPoly& poly, float* outline) {
    for (int v = 0; v < poly.vertCount; ++v) {
        dtVcopy(&outline[v * 3], &tile.verts[poly.verts[v] * 3]);
    }
    return poly.vertCount;
}

dtStatus FindNearestPolygon(const dtNavMeshQuery& query, const LevelHeights& levels,
                            const float* center, const float* extents, const dtQueryFilter& filter,
                            dtPolyRef& ref, float* nearest, dtPolyRef* hint) {
    const dtMeshTile* tile = query.getAttachedNavMesh()->getTileAt(0, 0, 0);
    if (hint != nullptr && tile != nullptr && tile->header != nullptr &&
        UnderHint(query, levels, center, extents, filter, *hint, tile->header->walkableClimb,
                  nearest)) {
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
