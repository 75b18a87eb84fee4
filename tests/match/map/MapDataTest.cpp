/*
 * Checks how a map is read from JSON and whether the maps the game loads can be played on. A small
 * valid map built in code is the common base: one test reads it with the optional fields added and
 * checks the values and floor geometry, and another damages a fresh copy in one place per case and
 * compares the exact error text. The remaining tests load real maps by name. They build a
 * navigation mesh from each and sample it at the spawn points and across the zones, using the same
 * agent radius as the hand-made map.
 */
#include "match/map/MapData.h"

#include <gtest/gtest.h>

#include "support/ErrorOf.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/io/Json.h"
#include "engine/nav/NavMesh.h"

namespace {

using engine::Vector3;
using nlohmann::json;

// The same 0.5 appears as the wall clearance in the expected error texts.
constexpr float AGENT_RADIUS = 0.5f;

// A 20 × 20 floor with a triangle added on its east side, one wall across the middle and 20
// spawn points clear of it.
json ValidMap() {
    // Four x values by five z values give 20 points, exactly the required minimum, so erasing one
    // is enough to break the map. x = 0 is left out because the wall covers x from -2 to 2. With z
    // running fastest, index 1 is (-8, 0, -4) and index 3 is (-8, 0, 4).
    json spawns = json::array();
    for (const int x : {-8, -4, 4, 8}) {
        for (const int z : {-8, -4, 0, 4, 8}) {
            spawns.push_back({x, 0, z});
        }
    }
    // In these braces, a list of pairs that each start with a string becomes a JSON object, and
    // other lists become arrays. The extra pair of braces around a single wall or zone is what
    // makes it a list of one.
    return {
        {"floor",
         {{{"center", {0, 0, 0}}, {"size", {20, 0, 20}}},
          {{"points", {{10, 0, -4}, {14, 0, 0}, {10, 0, 4}}}}}},
        {"walls", {{{"center", {0, 1, 0}}, {"size", {4, 2, 1}}}}},
        {"spawnPositions", spawns},
        {"playerSpawnPosition", {0, 0, -6}},
        {"playZones", {{{"center", {0, 0, 0}}, {"size", {18, 0, 18}}}}},
        {"itemSpawnZones", {{{"center", {0, 0, 5}}, {"size", {6, 0, 2}}}}},
        {"countDownStartGame", 3},
    };
}

// The value is written out as text and parsed again, so it passes through the engine's own parser
// like a file would. The path is just a label for error messages, and nothing is read from disk.
MapData ReadMap(const json& map) {
    const json parsed = engine::Json::Parse(map.dump(), "maps/bad.json");
    return MapData::Read(engine::JsonReader(parsed, "maps/bad.json"), "bad");
}

using testing_support::ErrorOf;

TEST(MapDataTest, ReadsTheFloorWallsPointsAndZones) {
    json file = ValidMap();
    // A strip turned a quarter: 8 wide on x and 2 deep on z once turned.
    file["floor"].push_back({{"center", {0, 0, 12}}, {"size", {2, 0, 8}}, {"yaw", 90}});
    // `followSpeed` is left out on purpose, and the default of 2 is checked below.
    file["camera"] = {{"offset", {0, 0, -3}}};
    file["supplyBoxSpawner"] = {3, 20, -6};
    const MapData map = ReadMap(file);

    EXPECT_EQ(map.name, "bad");
    ASSERT_EQ(map.floor.size(), 3u);
    EXPECT_TRUE(map.IsOnFloor({9.9f, 0.0f, -9.9f}));
    // At x = 13 the triangle has narrowed to z between -1 and 1, so 0.5 is on it and 2 is off.
    EXPECT_TRUE(map.IsOnFloor({13.0f, 0.0f, 0.5f})) << "the triangle";
    EXPECT_FALSE(map.IsOnFloor({13.0f, 0.0f, 2.0f}));
    // Once turned, the strip covers x from -4 to 4 and z from 11 to 13. If the yaw were ignored it
    // would cover x from -1 to 1 and z from 8 to 16, so this point would be off the floor and (0,
    // 14.5) on it.
    EXPECT_TRUE(map.IsOnFloor({3.9f, 0.0f, 12.9f})) << "the turned strip";
    EXPECT_FALSE(map.IsOnFloor({0.0f, 0.0f, 14.5f}));
    EXPECT_FALSE(map.IsOnFloor({-10.1f, 0.0f, 0.0f}));
    // The bounds join the pieces: the triangle's tip sets the largest x, 14, and the turned strip
    // the largest z, 13.
    const engine::Bounds bounds = map.FloorBounds();
    EXPECT_NEAR(bounds.min().x, -10.0f, 1e-4f);
    EXPECT_NEAR(bounds.max().x, 14.0f, 1e-4f);
    EXPECT_NEAR(bounds.min().z, -10.0f, 1e-4f);
    EXPECT_NEAR(bounds.max().z, 13.0f, 1e-4f);

    ASSERT_EQ(map.walls.size(), 1u);
    EXPECT_EQ(map.walls[0].size, Vector3(4.0f, 2.0f, 1.0f));
    ASSERT_EQ(map.spawnPositions.size(), 20u);
    EXPECT_EQ(map.spawnPositions[1], Vector3(-8.0f, 0.0f, -4.0f));
    EXPECT_EQ(map.playerSpawnPosition, Vector3(0.0f, 0.0f, -6.0f));
    ASSERT_EQ(map.playZones.size(), 1u);
    EXPECT_EQ(map.playZones[0].size(), Vector3(18.0f, 0.0f, 18.0f));
    EXPECT_EQ(map.itemSpawnZones[0].center, Vector3(0.0f, 0.0f, 5.0f));
    EXPECT_EQ(map.countDownStartGame, 3);
    EXPECT_EQ(map.camera.offset, Vector3(0.0f, 0.0f, -3.0f));
    EXPECT_EQ(map.camera.followSpeed, 2.0f);
    EXPECT_EQ(map.supplyBoxSpawner, Vector3(3.0f, 20.0f, -6.0f));

    const engine::NavMeshInput input = map.NavMeshInput(AGENT_RADIUS);
    // The three pieces of floor stay separate polygons, and the wall goes in as an obstacle.
    EXPECT_EQ(input.floorPolygons.size(), 3u);
    ASSERT_EQ(input.obstacles.size(), 1u);
    EXPECT_EQ(input.obstacles[0].center, Vector3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(input.agentRadius, AGENT_RADIUS);

    // Without the optional fields the spawner stays empty and the camera offset is zero.
    const MapData plain = ReadMap(ValidMap());
    EXPECT_FALSE(plain.supplyBoxSpawner.has_value());
    EXPECT_EQ(plain.camera.offset, Vector3::zero());
}

TEST(MapDataTest, ABadFieldIsAnErrorNamingTheFileAndTheField) {
    struct Case {
        // Changes one thing in a valid map. `message` is the expected text without the file name,
        // which the loop puts in front.
        std::function<void(json&)> spoil;
        std::string message;
    };
    const Case cases[] = {
        {[](json& m) { m.erase("floor"); }, "field 'floor' is missing"},
        {[](json& m) { m["floor"] = json::array(); },
         "field 'floor' must list at least one piece of floor"},
        {[](json& m) { m["floor"][0] = 3; }, "field 'floor[0]' must be an object"},
        {[](json& m) { m["floor"][0]["points"] = m["floor"][1]["points"]; },
         "field 'floor[0]' must give either 'points' or 'center' and 'size'"},
        {[](json& m) {
             m["floor"][0]["size"] = {20, 0, 0};
         },
         "field 'floor[0].size' must be positive on x and z"},
        {[](json& m) {
             m["floor"][0]["center"] = {0, 1, 0};
         },
         "field 'floor[0].center' must lie on the floor (y = 0)"},
        {[](json& m) {
             // Five points are within the allowed count, so the dent at (11, 0, 0) is what makes
             // this outline invalid.
             m["floor"][1]["points"] = {
                 {10, 0, -4}, {14, 0, 0}, {11, 0, 0}, {14, 0, 4}, {10, 0, 4}};
         },
         "field 'floor[1].points' must be 3 to 8 points around a convex outline"},
        {[](json& m) {
             // The path counts from zero down to the number itself: the third number of the third
             // point.
             m["floor"][1]["points"][2] = {10, 0, "4"};
         },
         "field 'floor[1].points[2][2]' must be a number"},
        {[](json& m) { m["walls"][0]["size"] = 4; },
         "field 'walls[0].size' must be an array of three numbers [x, y, z]"},
        {[](json& m) {
             // A wall needs height as well, while a piece of floor may have 0 on y.
             m["walls"][0]["size"] = {4, 0, 1};
         },
         "field 'walls[0].size' must be positive on every axis"},
        {[](json& m) { m["walls"][0]["heigth"] = 3; },
         "field 'walls[0].heigth' is not a field of a map (misspelt?)"},
        {[](json& m) {
             m["spawnPositions"][3] = {-12, 0, 4};
         },
         "field 'spawnPositions[3]' lies off the floor"},
        {[](json& m) {
             // The wall ends at x = 2 and z = 0.5, so the point is 0.4 away on each axis. Its
             // straight distance to the corner is about 0.57, which shows that the clearance is
             // measured per axis and not as a rounded corner.
             m["spawnPositions"][3] = {2.4, 0, 0.9};
         },
         "field 'spawnPositions[3]' lies within 0.5 of walls[0]"},
        {[](json& m) {
             // Half a unit off on x and on z puts it about 0.71 from the first point, under the
             // limit of 1, though still on the floor.
             m["spawnPositions"][1] = {-8.5, 0, -8.5};
         },
         "field 'spawnPositions[1]' is closer than 1 to spawnPositions[0]"},
        {[](json& m) {
             m["spawnPositions"][2] = {-8, 1, 0};
         },
         "field 'spawnPositions[2]' must lie on the floor (y = 0)"},
        {[](json& m) { m["spawnPositions"].erase(19); },
         "field 'spawnPositions' must hold at least 20 points (it holds 19)"},
        {[](json& m) {
             m["playerSpawnPosition"] = {0, 0, 0};
         },
         "field 'playerSpawnPosition' lies within 0.5 of walls[0]"},
        {[](json& m) { m["playZones"] = json::array(); },
         "field 'playZones' must list at least one zone"},
        {[](json& m) {
             // For a play zone the centre decides, whereas an item zone is held to its corners
             // too.
             m["playZones"][0]["center"] = {30, 0, 0};
         },
         "field 'playZones[0]' must have its centre on the floor"},
        {[](json& m) {
             // The centre is on the floor, but a depth of 2 stretches the zone to z = 10.5, past
             // the floor's edge at 10.
             m["itemSpawnZones"][0]["center"] = {0, 0, 9.5};
         },
         "field 'itemSpawnZones[0]' must lie on the floor, corners and all"},
        {[](json& m) {
             m["itemSpawnZones"][0]["size"] = {6, 0, -2};
         },
         "field 'itemSpawnZones[0].size' must be positive on x and z, and 0 or more on y"},
        {[](json& m) { m["countDownStartGame"] = -1; },
         "field 'countDownStartGame' must be 0 or more"},
        {[](json& m) { m["countDownStartGame"] = "three"; },
         "field 'countDownStartGame' must be an integer"},
        {[](json& m) {
             m["camera"] = {{"followSpeed", -1}};
         },
         "field 'camera.followSpeed' must be 0 or more"},
        {[](json& m) {
             // The height of 20 is not the trouble, since the reading test accepts (3, 20, -6).
             // The point is judged by x and z.
             m["supplyBoxSpawner"] = {30, 20, 0};
         },
         "field 'supplyBoxSpawner' lies off the floor"},
        {[](json& m) { m["plaZones"] = m["playZones"]; },
         "field 'plaZones' is not a field of a map (misspelt?)"},
    };
    // If the base map were itself invalid, the cases below would report its error and not their
    // own.
    ASSERT_NO_THROW(ReadMap(ValidMap()));
    for (const Case& c : cases) {
        // A new copy for each case keeps one case's damage out of the next.
        json map = ValidMap();
        c.spoil(map);
        EXPECT_EQ(ErrorOf([&] { ReadMap(map); }), "maps/bad.json: " + c.message);
    }
    // A name without a file must give an error with the full path under the assets directory, not
    // an empty map.
    EXPECT_EQ(ErrorOf([] { MapData::LoadNamed("no such map"); }),
              (std::filesystem::path(SA_ASSETS_DIR) / "maps/no such map.json").string() +
                  ": the file does not exist");
}

// Every map the game ships, and what the match asks of it.
class ShippedMapTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedMapTest, LoadsAndItsPointsAndZonesLieOnItsNavigationMesh) {
    const MapData map = MapData::LoadNamed(GetParam());
    EXPECT_GE(map.spawnPositions.size(), static_cast<std::size_t>(MapData::MIN_SPAWN_POSITIONS));
    // The mesh is built from the map's own input, so the points below are tested against the walls
    // as well as the floor.
    const engine::NavMesh mesh = engine::NavMesh::Build(map.NavMeshInput(AGENT_RADIUS));

    // Characters start where they can walk.
    const auto onMesh = [&](Vector3 p) { return mesh.SamplePosition(p, 0.1f).has_value(); };
    for (std::size_t i = 0; i < map.spawnPositions.size(); ++i) {
        EXPECT_TRUE(onMesh(map.spawnPositions[i])) << "spawnPositions[" << i << "]";
    }
    // This point and the spawner are optional, so a map without them passes.
    if (map.playerSpawnPosition) {
        EXPECT_TRUE(onMesh(*map.playerSpawnPosition)) << "playerSpawnPosition";
    }
    if (map.supplyBoxSpawner) {
        // The box hangs above the floor, so its point is brought down to y = 0 before the mesh is
        // asked.
        const Vector3 p = *map.supplyBoxSpawner;
        EXPECT_TRUE(onMesh({p.x, 0.0f, p.z})) << "supplyBoxSpawner";
    }
    // Bots roam to points of the play zones brought onto the mesh from within 4; items land
    // in their zones where a character can reach them.
    const auto eachPointOf = [](const engine::Bounds& zone, const std::function<void(Vector3)>& f) {
        // Eight steps give nine values on each axis, both ends included, so 81 points are tested
        // per zone and its borders and corners are among them.
        constexpr int STEPS = 8;
        for (int i = 0; i <= STEPS; ++i) {
            for (int j = 0; j <= STEPS; ++j) {
                f({zone.min().x + zone.size().x * static_cast<float>(i) / STEPS, 0.0f,
                   zone.min().z + zone.size().z * static_cast<float>(j) / STEPS});
            }
        }
    };
    for (std::size_t i = 0; i < map.playZones.size(); ++i) {
        eachPointOf(map.playZones[i], [&](Vector3 p) {
            EXPECT_TRUE(mesh.SamplePosition(p, 4.0f).has_value())
                << "playZones[" << i << "] at " << p.x << ", " << p.z;
        });
    }
    for (std::size_t i = 0; i < map.itemSpawnZones.size(); ++i) {
        eachPointOf(map.itemSpawnZones[i], [&](Vector3 p) {
            // The tolerance here is one agent radius, much tighter than the 4 units allowed for
            // play zones.
            EXPECT_TRUE(mesh.SamplePosition(p, AGENT_RADIUS).has_value())
                << "itemSpawnZones[" << i << "] at " << p.x << ", " << p.z;
        });
    }
}

// A map is checked here just when its name is on this list, so a new map has to be added by hand.
INSTANTIATE_TEST_SUITE_P(Maps, ShippedMapTest,
                         ::testing::Values("1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11",
                                           "12", "13", "14", "15", "Tutorial", "test"),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                             // Test names may not be empty or hold spaces or punctuation, so a
                             // map's name must be made of letters and digits to be used here.
                             return "Map" + param.param;
                         });

TEST(ShippedMapTest, TheTutorialPlacesThePlayerAndTheKnifeBox) {
    const MapData tutorial = MapData::LoadNamed("Tutorial");
    // Both points are optional in a map file, so a tutorial map that lost them would still load;
    // this test is what insists on them.
    EXPECT_TRUE(tutorial.playerSpawnPosition.has_value());
    ASSERT_TRUE(tutorial.supplyBoxSpawner.has_value());
    EXPECT_GT(tutorial.supplyBoxSpawner->y, 5.0f) << "the box falls from above";
}

}  // namespace
