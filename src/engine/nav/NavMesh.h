#pragma once
// The walkable surface of a map: built with Recast from the map's floor and its obstacles when
// the map loads, queried with Detour. The mesh keeps `agentRadius` away from the floor's
// edges and from every obstacle, so an agent's centre may go anywhere on it.
//
// Built by the scene that loads a map and kept by its NavMeshSurface; NavCrowd agents walk on
// it and it must outlive them.

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Vector3.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace engine {

class LevelHeights;

// A box standing on the floor; it carves the floor out where it stands.
struct NavMeshObstacle {
    Vector3 center;
    Vector3 size;      // full extent on each axis
    float yaw = 0.0f;  // degrees about y
    bool operator==(const NavMeshObstacle&) const = default;
};

struct NavMeshInput {
    // Walkable pieces of floor, each a convex outline (3 or more points, either winding) at
    // one height; pieces may overlap.
    std::vector<std::vector<Vector3>> floorPolygons;
    std::vector<NavMeshObstacle> obstacles;
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float cellSize = 0.25f;  // the resolution of the build on the floor plane
    bool operator==(const NavMeshInput&) const = default;
};

// The polygon a caller's last look-up found, kept by the caller for the next one nearby.
struct NavMeshHint {
    unsigned polygon = 0;  // 0: none yet
};

class NavMesh {
  public:
    // Throws std::runtime_error saying what is wrong: no floor, a floor piece that is not
    // convex, a setting out of range, or nothing walkable left once the obstacles and the
    // agent radius are taken off. The last few meshes built are kept for the process: a map
    // loaded again (match after match) shares the one built before, which nothing changes.
    static NavMesh Build(const NavMeshInput& input);

    NavMesh(NavMesh&&) noexcept;
    NavMesh& operator=(NavMesh&&) noexcept;
    ~NavMesh();

    // The nearest point of the mesh within maxDistance of `position` (straight-line distance,
    // over all areas), or none.
    std::optional<Vector3> SamplePosition(Vector3 position, float maxDistance) const;
    // The same, sooner for a point near the last one asked about with this hint: a point
    // straight over or under the polygon found last time is on it, as near as any.
    std::optional<Vector3> SamplePosition(Vector3 position, float maxDistance,
                                          NavMeshHint& hint) const;

    int PolygonCount() const;
    float AgentRadius() const;

    // The Detour mesh, for NavCrowd and for programs that drive Detour themselves.
    dtNavMesh* DetourMesh() const;
    // The heights of its level polygons, for NavCrowd.
    const LevelHeights& LevelHeightsOf() const;

  private:
    struct Built;
    struct Detour;
    static std::shared_ptr<const Built> BuildNew(const NavMeshInput& input);
    explicit NavMesh(std::unique_ptr<Detour> detour);
    std::unique_ptr<Detour> detour_;
};

}  // namespace engine
