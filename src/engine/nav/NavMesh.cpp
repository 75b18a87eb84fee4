#include "engine/nav/NavMesh.h"

#include "engine/nav/NearestPolygon.h"
#include "engine/nav/Outline.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace engine {
namespace {

// 1/8 of a unit is exact in binary, so a floor at a whole height lands exactly on a cell.
constexpr float CELL_HEIGHT = 0.125f;
constexpr float WALKABLE_CLIMB = 0.5f;
constexpr float WALKABLE_SLOPE_DEGREES = 45.0f;
constexpr int MAX_VERTS_PER_POLYGON = DT_VERTS_PER_POLYGON;
constexpr unsigned short WALKABLE_FLAG = 1;
constexpr int QUERY_NODES = 2048;

// Recast reports why a step failed through its context's log.
class BuildContext final : public rcContext {
  public:
    BuildContext() : rcContext(true) {}
    std::string lastError;

  protected:
    void doLog(const rcLogCategory category, const char* message, const int length) override {
        if (category == RC_LOG_ERROR) {
            lastError.assign(message, static_cast<std::size_t>(length));
        }
    }
};

struct FreeHeightfield {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct FreeCompact {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct FreeContours {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct FreePolyMesh {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};

void Check(bool ok, BuildContext& context, const char* step) {
    if (!ok) {
        throw std::runtime_error(fmt::format("navigation mesh: {} failed{}{}", step,
                                             context.lastError.empty() ? "" : ": ",
                                             context.lastError));
    }
}

}  // namespace

// The mesh as built, shared by every NavMesh of the same input: queries only read it.
struct NavMesh::Built {
    dtNavMesh* mesh = nullptr;
    std::optional<LevelHeights> levels;  // of `mesh`
    int polygonCount = 0;
    float agentRadius = 0.0f;

    Built() = default;
    Built(const Built&) = delete;
    Built& operator=(const Built&) = delete;
    ~Built() { dtFreeNavMesh(mesh); }
};

// Each NavMesh asks its own questions of the shared mesh.
struct NavMesh::Detour {
    std::shared_ptr<const Built> built;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;

    ~Detour() { dtFreeNavMeshQuery(query); }
};

namespace {

// Sixteen arenas and the tutorial, with room for what tests and tools build besides.
constexpr std::size_t KEPT_MESHES = 24;

}  // namespace

NavMesh::NavMesh(std::unique_ptr<Detour> detour) : detour_(std::move(detour)) {}
NavMesh::NavMesh(NavMesh&&) noexcept = default;
NavMesh& NavMesh::operator=(NavMesh&&) noexcept = default;
NavMesh::~NavMesh() = default;

NavMesh NavMesh::Build(const NavMeshInput& input) {
    // Oldest first; a mesh still walked on outlives its place here.
    static std::mutex keptLock;
    static std::vector<std::pair<NavMeshInput, std::shared_ptr<const Built>>> kept;
    std::shared_ptr<const Built> built;
    {
        const std::lock_guard<std::mutex> lock(keptLock);
        const auto it = std::find_if(kept.begin(), kept.end(),
                                     [&input](const auto& entry) { return entry.first == input; });
        if (it != kept.end()) {
            built = it->second;
        }
    }
    if (!built) {
        built = BuildNew(input);
        const std::lock_guard<std::mutex> lock(keptLock);
        if (kept.size() == KEPT_MESHES) {
            kept.erase(kept.begin());
        }
        kept.emplace_back(input, built);
    }
    auto detour = std::make_unique<Detour>();
    detour->built = std::move(built);
    detour->query = dtAllocNavMeshQuery();
    if (detour->query == nullptr ||
        dtStatusFailed(detour->query->init(detour->built->mesh, QUERY_NODES))) {
        throw std::runtime_error("navigation mesh: the query could not be set up");
    }
    return NavMesh(std::move(detour));
}

std::shared_ptr<const NavMesh::Built> NavMesh::BuildNew(const NavMeshInput& input) {
    if (input.floorPolygons.empty()) {
        throw std::runtime_error("navigation mesh: there is no floor");
    }
    if (!(input.cellSize > 0.0f) || !(input.agentRadius >= 0.0f) || !(input.agentHeight > 0.0f)) {
        throw std::runtime_error(
            "navigation mesh: the cell size and agent height must be positive and the agent "
            "radius 0 or more");
    }

    // The floor as triangles facing up, which is what Recast takes as walkable.
    std::vector<float> verts;
    std::vector<int> tris;
    float bmin[3] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                     std::numeric_limits<float>::max()};
    float bmax[3] = {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest(),
                     std::numeric_limits<float>::lowest()};
    for (std::size_t p = 0; p < input.floorPolygons.size(); ++p) {
        const std::vector<Vector3>& polygon = input.floorPolygons[p];
        if (!IsConvexOutline(polygon)) {
            throw std::runtime_error(fmt::format(
                "navigation mesh: floor piece {} is not a convex outline of 3 or more points", p));
        }
        const int base = static_cast<int>(verts.size() / 3);
        for (const Vector3& v : polygon) {
            verts.insert(verts.end(), {v.x, v.y, v.z});
            bmin[0] = std::min(bmin[0], v.x);
            bmin[1] = std::min(bmin[1], v.y);
            bmin[2] = std::min(bmin[2], v.z);
            bmax[0] = std::max(bmax[0], v.x);
            bmax[1] = std::max(bmax[1], v.y);
            bmax[2] = std::max(bmax[2], v.z);
        }
        // Seen from above with x right and z up, a counter-clockwise triangle faces down.
        const bool counterClockwise = OutlineArea2(polygon) > 0.0f;
        for (int i = 1; i + 1 < static_cast<int>(polygon.size()); ++i) {
            if (counterClockwise) {
                tris.insert(tris.end(), {base, base + i + 1, base + i});
            } else {
                tris.insert(tris.end(), {base, base + i, base + i + 1});
            }
        }
    }
    bmin[1] = std::floor(bmin[1]) - 1.0f;
    bmax[1] = std::ceil(bmax[1]) + input.agentHeight + 1.0f;

    rcConfig cfg{};
    cfg.cs = input.cellSize;
    cfg.ch = CELL_HEIGHT;
    cfg.walkableSlopeAngle = WALKABLE_SLOPE_DEGREES;
    cfg.walkableHeight = static_cast<int>(std::ceil(input.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(WALKABLE_CLIMB / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(input.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    // Regions meet the walls in many short stretches; simplifying their outlines more
    // loosely than this lets the mesh's edge creep a cell toward the walls.
    cfg.maxSimplificationError = 0.9f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = MAX_VERTS_PER_POLYGON;
    rcVcopy(cfg.bmin, bmin);
    rcVcopy(cfg.bmax, bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    BuildContext context;
    const int vertCount = static_cast<int>(verts.size() / 3);
    const int triCount = static_cast<int>(tris.size() / 3);

    std::unique_ptr<rcHeightfield, FreeHeightfield> solid(rcAllocHeightfield());
    Check(solid && rcCreateHeightfield(&context, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch),
          context, "creating the height field");
    std::vector<unsigned char> areas(static_cast<std::size_t>(triCount), RC_NULL_AREA);
    rcMarkWalkableTriangles(&context, cfg.walkableSlopeAngle, verts.data(), vertCount, tris.data(),
                            triCount, areas.data());
    Check(rcRasterizeTriangles(&context, verts.data(), vertCount, tris.data(), areas.data(),
                               triCount, *solid, cfg.walkableClimb),
          context, "rasterising the floor");

    std::unique_ptr<rcCompactHeightfield, FreeCompact> compact(rcAllocCompactHeightfield());
    Check(compact && rcBuildCompactHeightfield(&context, cfg.walkableHeight, cfg.walkableClimb,
                                               *solid, *compact),
          context, "compacting the height field");
    solid.reset();

    // Obstacles carve the floor where an agent's body would meet them; eroding afterwards
    // keeps the agent radius off them and off the floor's edges.
    for (const NavMeshObstacle& obstacle : input.obstacles) {
        float corners[12];
        const std::array<Vector3, 4> outline =
            BoxOutline(obstacle.center, obstacle.size, obstacle.yaw);
        for (std::size_t i = 0; i < outline.size(); ++i) {
            corners[i * 3 + 0] = outline[i].x;
            corners[i * 3 + 1] = outline[i].y;
            corners[i * 3 + 2] = outline[i].z;
        }
        const float bottom = obstacle.center.y - obstacle.size.y * 0.5f;
        const float top = obstacle.center.y + obstacle.size.y * 0.5f;
        rcMarkConvexPolyArea(&context, corners, 4, bottom - input.agentHeight, top, RC_NULL_AREA,
                             *compact);
    }
    Check(rcErodeWalkableArea(&context, cfg.walkableRadius, *compact), context,
          "keeping the agent radius off the edges");
    // Watershed regions make rounder, fewer polygons than monotone ones (34 against 51 on
    // arena "3"): the crowd walks shorter corridors, and a 20-character fight's frame costs
    // about a tenth less (bench/ScenesBench.cpp). The build takes longer (11 ms against 6 for
    // an arena), once per map and process (see the cache below).
    Check(rcBuildDistanceField(&context, *compact), context, "measuring the distances to edges");
    Check(rcBuildRegions(&context, *compact, 0, cfg.minRegionArea, cfg.mergeRegionArea), context,
          "building the regions");

    std::unique_ptr<rcContourSet, FreeContours> contours(rcAllocContourSet());
    Check(contours && rcBuildContours(&context, *compact, cfg.maxSimplificationError,
                                      cfg.maxEdgeLen, *contours),
          context, "tracing the contours");
    std::unique_ptr<rcPolyMesh, FreePolyMesh> polys(rcAllocPolyMesh());
    Check(polys && rcBuildPolyMesh(&context, *contours, cfg.maxVertsPerPoly, *polys), context,
          "building the polygons");
    if (polys->npolys == 0) {
        throw std::runtime_error(fmt::format(
            "navigation mesh: nothing is walkable once the obstacles and the agent radius ({}) "
            "are taken off the floor",
            input.agentRadius));
    }
    // Recast tops a flat floor's span one cell above the floor; put the polygons back on the
    // floor itself, where sampled points and agents must stand. The floor being flat, the
    // polygons need no detail mesh of heights: Detour uses the polygons themselves.
    polys->bmin[1] -= cfg.ch;
    polys->bmax[1] -= cfg.ch;
    for (int i = 0; i < polys->npolys; ++i) {
        polys->flags[i] = polys->areas[i] == RC_WALKABLE_AREA ? WALKABLE_FLAG : 0;
    }

    dtNavMeshCreateParams params{};
    params.verts = polys->verts;
    params.vertCount = polys->nverts;
    params.polys = polys->polys;
    params.polyAreas = polys->areas;
    params.polyFlags = polys->flags;
    params.polyCount = polys->npolys;
    params.nvp = polys->nvp;
    params.walkableHeight = input.agentHeight;
    params.walkableRadius = input.agentRadius;
    params.walkableClimb = WALKABLE_CLIMB;
    rcVcopy(params.bmin, polys->bmin);
    rcVcopy(params.bmax, polys->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
        throw std::runtime_error("navigation mesh: packing the mesh for Detour failed");
    }
    auto built = std::make_shared<Built>();
    built->mesh = dtAllocNavMesh();
    if (built->mesh == nullptr ||
        dtStatusFailed(built->mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        throw std::runtime_error("navigation mesh: Detour refused the mesh");
    }
    built->levels.emplace(*built->mesh);
    built->polygonCount = polys->npolys;
    built->agentRadius = input.agentRadius;
    return built;
}

static_assert(std::is_same_v<dtPolyRef, decltype(NavMeshHint::polygon)>);

std::optional<Vector3> NavMesh::SamplePosition(Vector3 position, float maxDistance) const {
    NavMeshHint none;
    return SamplePosition(position, maxDistance, none);
}

std::optional<Vector3> NavMesh::SamplePosition(Vector3 position, float maxDistance,
                                               NavMeshHint& hint) const {
    if (!(maxDistance >= 0.0f)) {
        return std::nullopt;
    }
    const float center[3] = {position.x, position.y, position.z};
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(FindNearestPolygon(*detour_->query, LevelHeightsOf(), center, extents,
                                          detour_->filter, ref, nearest, &hint.polygon)) ||
        ref == 0) {
        return std::nullopt;
    }
    const Vector3 point{nearest[0], nearest[1], nearest[2]};
    if (Vector3::Distance(point, position) > maxDistance) {
        return std::nullopt;
    }
    return point;
}

int NavMesh::PolygonCount() const {
    return detour_->built->polygonCount;
}

float NavMesh::AgentRadius() const {
    return detour_->built->agentRadius;
}

dtNavMesh* NavMesh::DetourMesh() const {
    return detour_->built->mesh;
}

const LevelHeights& NavMesh::LevelHeightsOf() const {
    return *detour_->built->levels;
}

}  // namespace engine
