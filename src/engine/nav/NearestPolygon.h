#pragma once
// Detour's nearest polygon to a point, found the cheap way whenever the point lies over the
// mesh. For internal use by the navigation code, which includes Detour itself.

#include <DetourNavMeshQuery.h>

#include <vector>

namespace engine {

// The heights of the mesh's floor polygons that lie level, detail included: over such a
// polygon the floor is at that height everywhere, with no search of its triangles.
class LevelHeights {
  public:
    explicit LevelHeights(const dtNavMesh& mesh);

    // The polygon's height; NaN for one that slopes or steps, or that is no polygon of the
    // mesh's.
    float Of(dtPolyRef ref) const;

  private:
    const dtNavMesh* mesh_;
    std::vector<std::vector<float>> heights_;  // by tile and polygon index
};

// Copies the corners of `poly` of `tile` into `outline` (room for DT_VERTS_PER_POLYGON), as
// dtPointInPolygon takes them; returns how many there are.
int CopyOutline(const dtMeshTile& tile, const dtPoly& poly, float* outline);

// What dtNavMeshQuery::findNearestPoly finds for the box of half-size `extents` about
// `center`: the same polygon and point, with `ref` 0 when there is none.
//
// With a `hint` (the polygon a caller found last time, 0 for none), a hinted polygon that
// lies straight under or over the point within climbing height is the answer at once: it is
// as near as any polygon can be. A caller that asks about points close to each other (a
// sliding character, step after step) mostly finds the same polygon again. The hint is then
// set to what was found. `levels` are the heights of the query's mesh.
dtStatus FindNearestPolygon(const dtNavMeshQuery& query, const LevelHeights& levels,
                            const float* center, const float* extents, const dtQueryFilter& filter,
                            dtPolyRef& ref, float* nearest, dtPolyRef* hint = nullptr);

}  // namespace engine
