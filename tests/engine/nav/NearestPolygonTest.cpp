#include "engine/nav/NearestPolygon.h"

#include <gtest/gtest.h>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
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
                    engine::FindNearestPolygon(*query, mesh.LevelHeightsOf(), center, box, filter,
                                               ref, nearest);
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

// A floor that rises as a ramp beyond its level part: its sloping polygons have no single
// height.
NavMesh FloorAndRamp() {
    NavMeshInput input;
    input.floorPolygons = {
        Rect(-10.0f, -10.0f, 10.0f, 0.0f, 0.0f),
        {{-10.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, {10.0f, 3.0f, 12.0f}, {-10.0f, 3.0f, 12.0f}}};
    input.obstacles = {NavMeshObstacle{{3.0f, 1.0f, -5.0f}, {2.0f, 2.0f, 3.0f}, 30.0f}};
    return NavMesh::Build(input);
}

// Points looked up one after another along rows, each with the polygon found for the one
// before as its hint, and again with a hint from the far side of the mesh: over level floor
// and ramp, on and off the mesh, the point found is Detour's own. Only where two polygons are
// both straight under the point (along the edge they share) may the hinted one be the other
// of the two, at the same spot.
TEST(NearestPolygonTest, AHintedLookUpFindsWhatDetourFinds) {
    for (const NavMesh& mesh : {CutUpFloor(), FloorAndRamp()}) {
        const std::unique_ptr<dtNavMeshQuery, FreeQuery> query(dtAllocNavMeshQuery());
        ASSERT_TRUE(dtStatusSucceed(query->init(mesh.DetourMesh(), 512)));
        const dtQueryFilter filter;
        const float box[3] = {4.0f, 4.0f, 4.0f};
        const float far[3] = {9.0f, 0.0f, -9.0f};
        dtPolyRef farRef = 0;
        float farPoint[3];
        ASSERT_TRUE(dtStatusSucceed(query->findNearestPoly(far, box, &filter, &farRef, farPoint)));
        int hintsKept = 0;
        for (const float lift : {-0.3f, 0.0f, 0.2f, 0.45f, 1.5f}) {
            for (float z = -12.0f; z <= 13.0f; z += 0.45f) {
                dtPolyRef hint = 0;
                for (float x = -12.0f; x <= 12.0f; x += 0.3f) {
                    // Over the ramp, the lift is measured from its surface.
                    const float center[3] = {x, lift + std::clamp(z, 0.0f, 12.0f) * 0.25f, z};
                    dtPolyRef expectedRef = 0;
                    float expected[3] = {};
                    query->findNearestPoly(center, box, &filter, &expectedRef, expected);
                    for (const bool fromFar : {false, true}) {
                        dtPolyRef given = fromFar ? farRef : hint;
                        dtPolyRef ref = 0;
                        float nearest[3] = {};
                        engine::FindNearestPolygon(*query, mesh.LevelHeightsOf(), center, box,
                                                   filter, ref, nearest, &given);
                        ASSERT_EQ(given, ref) << "the hint becomes what was found";
                        ASSERT_EQ(ref != 0, expectedRef != 0) << x << ", " << lift << ", " << z;
                        if (ref == 0) {
                            continue;
                        }
                        const bool under = nearest[0] == center[0] && nearest[2] == center[2] &&
                                           expected[0] == center[0] && expected[2] == center[2];
                        ASSERT_TRUE(ref == expectedRef || under) << x << ", " << lift << ", " << z;
                        ASSERT_EQ(nearest[0], expected[0]) << x << ", " << lift << ", " << z;
                        ASSERT_NEAR(nearest[1], expected[1], ref == expectedRef ? 0.0f : 1e-5f)
                            << x << ", " << lift << ", " << z;
                        ASSERT_EQ(nearest[2], expected[2]) << x << ", " << lift << ", " << z;
                        if (!fromFar) {
                            hintsKept += ref == hint ? 1 : 0;
                            hint = ref;
                        }
                    }
                }
            }
        }
        EXPECT_GT(hintsKept, 1000) << "the walk along a row mostly stays on its polygon";
    }
}

}  // namespace
