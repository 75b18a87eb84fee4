/*
 * Builds navigation meshes from small hand-made floors and checks what comes out, mostly by asking
 * for the nearest walkable point around a chosen position. Rect and Arena supply the floors, and
 * single tests change a copy of the arena to move, add or resize a block. A sample distance of
 * 0.01 asks whether a spot itself is walkable, while 4 or more also asks where the nearest ground
 * lies. Expected positions follow from the block and floor sizes plus the agent radius, with a
 * tolerance where the mesh only approximates an edge.
 */
#include "engine/nav/NavMesh.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace {

using engine::NavMesh;
using engine::NavMeshInput;
using engine::NavMeshObstacle;
using engine::Vector3;

// The corners go round the outline in order at height 0, so with each minimum below its maximum
// the piece is convex, as Build demands.
std::vector<Vector3> Rect(float minX, float minZ, float maxX, float maxZ) {
    return {{minX, 0.0f, minZ}, {maxX, 0.0f, minZ}, {maxX, 0.0f, maxZ}, {minX, 0.0f, maxZ}};
}

// A 20 × 20 floor around the origin with a 2 × 6 block standing at x = 5.
NavMeshInput Arena() {
    NavMeshInput input;
    input.floorPolygons = {Rect(-10.0f, -10.0f, 10.0f, 10.0f)};
    // Centred at height 1 and 2 high, the block stands on the floor, covering x from 4 to 6 and z
    // from -3 to 3.
    input.obstacles = {NavMeshObstacle{{5.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 6.0f}, 0.0f}};
    return input;
}

// A successful build gives a text that equals no expected message, so the comparison shows it.
// Exceptions other than runtime_error pass through and fail the test.
std::string ErrorOf(const NavMeshInput& input) {
    try {
        NavMesh::Build(input);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "(no error)";
}

TEST(NavMeshTest, SamplePositionFindsTheMeshWithinTheDistanceAndNoFarther) {
    const NavMesh mesh = NavMesh::Build(Arena());
    ASSERT_GT(mesh.PolygonCount(), 0);

    // The mesh keeps the agent radius (0.5) off the floor's edge and lies on the floor.
    const std::optional<Vector3> edge = mesh.SamplePosition({-30.0f, 0.0f, 1.0f}, 100.0f);
    ASSERT_TRUE(edge.has_value());
    EXPECT_NEAR(edge->x, -9.5f, 0.13f);
    EXPECT_NEAR(edge->z, 1.0f, 0.01f);
    EXPECT_NEAR(edge->y, 0.0f, 1e-4f);

    struct Case {
        Vector3 position;
        bool found;
    };
    // The cases start from the edge point found above, not from -9.5: its tolerance of 0.13 is
    // wider than the 0.1 by which 3.9 and 4.1 miss the limit. On the slant each axis stays under
    // 4, so only the true distance tells the two cases apart.
    const Case cases[] = {
        {*edge - Vector3(3.9f, 0.0f, 0.0f), true},
        {*edge - Vector3(4.1f, 0.0f, 0.0f), false},
        {{-2.0f, 3.9f, 3.0f}, true},
        {{-2.0f, 4.1f, 3.0f}, false},
        {{-2.0f, -3.9f, 3.0f}, true},
        {*edge + Vector3(-2.9f, 2.9f, 0.0f), false},  // 4.1 away on the slant
        {*edge + Vector3(-2.7f, 2.7f, 0.0f), true},   // 3.8 away
    };
    for (const Case& c : cases) {
        const std::optional<Vector3> hit = mesh.SamplePosition(c.position, 4.0f);
        EXPECT_EQ(hit.has_value(), c.found)
            << c.position.x << ", " << c.position.y << ", " << c.position.z;
        if (hit) {
            EXPECT_LE(Vector3::Distance(*hit, c.position), 4.0f);
        }
    }
    const std::optional<Vector3> above = mesh.SamplePosition({-2.0f, 3.9f, 3.0f}, 4.0f);
    ASSERT_TRUE(above.has_value());
    EXPECT_NEAR(Vector3::Distance(*above, {-2.0f, 0.0f, 3.0f}), 0.0f, 1e-3f);
}

TEST(NavMeshTest, ObstaclesCarveTheFloorWithTheAgentRadiusAround) {
    NavMeshInput input = Arena();
    // A second block, turned a quarter: 8 long on x once turned, 1 thick on z.
    input.obstacles.push_back({{-4.0f, 1.0f, -6.0f}, {1.0f, 2.0f, 8.0f}, 90.0f});
    const NavMesh mesh = NavMesh::Build(input);

    const std::optional<Vector3> inside = mesh.SamplePosition({5.0f, 0.0f, 0.0f}, 4.0f);
    ASSERT_TRUE(inside.has_value());
    // The point asked for is the block's centre, equally far from both long sides, so either x =
    // 3.5 or x = 6.5 is right.
    EXPECT_NEAR(std::abs(inside->x - 5.0f), 1.5f, 0.13f) << "out of the block's side, plus 0.5";

    // Turned, the block covers x from -8 to 0 and z from -6.5 to -5.5, and the radius widens that
    // to z from -7 to -5. Hence 1 away from z = -6 on either side.
    for (const float x : {-6.0f, -4.0f, -2.0f}) {
        const std::optional<Vector3> p = mesh.SamplePosition({x, 0.0f, -6.0f}, 4.0f);
        ASSERT_TRUE(p.has_value());
        EXPECT_NEAR(std::abs(p->z + 6.0f), 1.0f, 0.13f) << "turned block at x = " << x;
    }
    // Unturned, the block would stand here.
    EXPECT_TRUE(mesh.SamplePosition({-4.0f, 0.0f, -9.0f}, 0.01f).has_value());
    EXPECT_TRUE(mesh.SamplePosition({-4.0f, 0.0f, -3.0f}, 0.01f).has_value());
}

TEST(NavMeshTest, ConcaveFloorsFromConvexPiecesConnect) {
    // An L made of two rectangles that overlap in the corner.
    NavMeshInput input;
    input.floorPolygons = {Rect(0.0f, 0.0f, 20.0f, 6.0f), Rect(0.0f, 0.0f, 6.0f, 20.0f)};
    const NavMesh mesh = NavMesh::Build(input);
    EXPECT_TRUE(mesh.SamplePosition({18.0f, 0.0f, 3.0f}, 0.01f).has_value());
    EXPECT_TRUE(mesh.SamplePosition({3.0f, 0.0f, 18.0f}, 0.01f).has_value());
    EXPECT_TRUE(mesh.SamplePosition({3.0f, 0.0f, 3.0f}, 0.01f).has_value());
    // The notch of the L stays empty: the nearest arm is more than 9 away.
    EXPECT_FALSE(mesh.SamplePosition({15.0f, 0.0f, 15.0f}, 4.0f).has_value());
}

// Arenas are loaded match after match: the same floor and walls share the mesh built before,
// which stays whole for as long as someone walks on it, however many other maps come after.
TEST(NavMeshTest, TheSameInputSharesTheMeshBuiltBeforeForAsLongAsItIsUsed) {
    const NavMesh first = NavMesh::Build(Arena());
    const NavMesh again = NavMesh::Build(Arena());
    // Equal addresses prove sharing; two separate builds would match only in content.
    EXPECT_EQ(again.DetourMesh(), first.DetourMesh());
    EXPECT_EQ(again.PolygonCount(), first.PolygonCount());

    NavMeshInput moved = Arena();
    moved.obstacles[0].center.z = 3.0f;
    const NavMesh other = NavMesh::Build(moved);
    EXPECT_NE(other.DetourMesh(), first.DetourMesh());
    // Moved to z = 3, the block covers z from 0 to 6, or from -0.5 with the radius, which frees z
    // = -2.5. The first block reaches down to -3 and still covers it.
    EXPECT_TRUE(other.SamplePosition({5.0f, 0.0f, -2.5f}, 0.01f).has_value())
        << "the block stands elsewhere on that mesh";
    EXPECT_FALSE(first.SamplePosition({5.0f, 0.0f, -2.5f}, 0.01f).has_value());

    // Many other floors push the first out of the kept meshes; its users still walk on it.
    for (int i = 1; i <= 40; ++i) {
        NavMeshInput floor;
        // Widths from 5 to 44 make each floor a different input, so none can share another's mesh.
        floor.floorPolygons = {Rect(0.0f, 0.0f, 4.0f + static_cast<float>(i), 4.0f)};
        NavMesh::Build(floor);
    }
    EXPECT_TRUE(first.SamplePosition({-5.0f, 0.0f, 0.0f}, 0.01f).has_value());
    EXPECT_FALSE(first.SamplePosition({5.0f, 0.0f, 0.0f}, 0.01f).has_value());
    EXPECT_NE(NavMesh::Build(Arena()).DetourMesh(), nullptr) << "built afresh";
}

TEST(NavMeshTest, BuildSaysWhatIsWrong) {
    struct Case {
        const char* name;
        NavMeshInput input;
        const char* message;
    };
    NavMeshInput noFloor;
    NavMeshInput concave;
    // The third point dents the right side inward, from x = 10 to x = 5.
    concave.floorPolygons = {{{0, 0, 0}, {10, 0, 0}, {5, 0, 2}, {10, 0, 10}, {0, 0, 10}}};
    NavMeshInput badCell = Arena();
    badCell.cellSize = 0.0f;
    NavMeshInput walledIn = Arena();
    // The block reaches 9.75 from the centre, leaving a strip 0.25 wide that the agent radius
    // takes away.
    walledIn.obstacles = {NavMeshObstacle{{0.0f, 1.0f, 0.0f}, {19.5f, 2.0f, 19.5f}, 0.0f}};
    const Case cases[] = {
        {"no floor", noFloor, "navigation mesh: there is no floor"},
        {"concave", concave,
         "navigation mesh: floor piece 0 is not a convex outline of 3 or more points"},
        {"cell size", badCell,
         "navigation mesh: the cell size and agent height must be positive and the agent radius "
         "0 or more"},
        {"walled in", walledIn,
         "navigation mesh: nothing is walkable once the obstacles and the agent radius (0.5) are "
         "taken off the floor"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorOf(c.input), c.message) << c.name;
    }
}

}  // namespace
