#include "engine/nav/NearestPolygon.h"

#include <gtest/gtest.h>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>

#include "engine/nav/NavMesh.h"

namespace {

using engine::NavMesh;
using engine::NavMeshInput;
using engine::NavMeshObstacle;

std::vector<engine::Vector3> Rect(float minX, float minZ, float maxX, float maxZ, float y) {
    return {{minX, y, minZ}, {maxX, y, minZ}, {maxX, y, maxZ}, {minX, y, maxZ}};
}

// A floor cut into many polygons by turned blocks, with a step within climbing height on one
// side and a deck far above the floor on the other.
NavMesh CutUpFloor() {
    NavMeshInput input;
    input.floorPolygons = {Rect(-10.0f, -10.0f, 10.0f, 10.0f, 0.0f),
                           Rect(-10.0f, 6.0f, -4.0f, 10.0f, 0.375f),
                           Rect(4.0f, -10.0f, 10.0f, -6.0f, 3.0f)};
    input.obstacles = {NavMeshObstacle{{0.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 6.0f}, 30.0f},
                       NavMeshObstacle{{-5.0f, 1.0f, -3.0f}, {4.0f, 2.0f, 1.0f}, -20.0f},
                       NavMeshObstacle{{5.0f, 1.0f, 4.0f}, {1.0f, 2.0f, 5.0f}, 45.0f}};
    return NavMesh::Build(input);
}

struct FreeQuery {
    void operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }
};

// Every point of a grid over the floor and beyond its edges, at heights under, on, a little
// over, just past climbing height over and far over the floor, and for the box sizes the game
// asks with: the polygon and the point are Detour's own.
TEST(NearestPolygonTest, FindsWhatDetourFindsOverTheFloorAndOffIt) {
    const NavMesh mesh = CutUpFloor();
    const std::unique_ptr<dtNavMeshQuery, FreeQuery> query(dtAllocNavMeshQuery());
    ASSERT_TRUE(dtStatusSucceed(query->init(mesh.DetourMesh(), 512)));
    const dtQueryFilter filter;
    const float boxes[][3] = {{4.0f, 4.0f, 4.0f}, {1.0f, 0.75f, 1.0f}, {0.3f, 0.2f, 0.3f}};
    const float heights[] = {-1.0f, 0.0f, 0.3f, 0.55f, 1.0f, 3.2f};
    int found = 0;
    int missed = 0;
    for (const auto& box : boxes) {
        for (const float y : heights) {
            for (float x = -12.0f; x <= 12.0f; x += 0.35f) {
                for (float z = -12.0f; z <= 12.0f; z += 0.35f) {
                    const float center[3] = {x, y, z};
                    dtPolyRef expectedRef = 0;
                    float expected[3] = {};
                    query->findNearestPoly(center, box, &filter, &expectedRef, expected);
                    dtPolyRef ref = 0;
                    float nearest[3] = {};
                    engine::FindNearestPolygon(*query, center, box, filter, ref, nearest);
                    ASSERT_EQ(ref, expectedRef) << x << ", " << y << ", " << z;
                    if (ref == 0) {
                        ++missed;
                        continue;
                    }
                    ++found;
                    ASSERT_EQ(nearest[0], expected[0]) << x << ", " << y << ", " << z;
                    ASSERT_EQ(nearest[1], expected[1]) << x << ", " << y << ", " << z;
                    ASSERT_EQ(nearest[2], expected[2]) << x << ", " << y << ", " << z;
                }
            }
        }
    }
    EXPECT_GT(found, 1000);
    EXPECT_GT(missed, 1000);
}

}  // namespace
