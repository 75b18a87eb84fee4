#pragma once
// One arena as its file under assets/maps/ describes it: the floor, the walls, and the points
// and areas the match uses. The map scenes' builder loads it and makes from it the floor
// (objects tagged "Ground"), the walls (solid boxes tagged "Wall") and the navigation mesh;
// the match controller takes its spawn points, zones and countdown.
//
//     {
//       "floor": [{"center": [0, 0, 0], "size": [40, 0, 40]},     // rectangles, maybe turned
//                 {"points": [[20, 0, -5], [26, 0, 0], [20, 0, 5]]}],   // or convex outlines
//       "walls": [{"center": [0, 1.5, 8], "size": [12, 3, 1], "yaw": 30}],
//       "spawnPositions": [[-15, 0, -15], ...],                   // at least 20
//       "playerSpawnPosition": [0, 0, -12],                       // optional
//       "playZones": [{"center": [0, 0, 0], "size": [36, 0, 36]}],
//       "itemSpawnZones": [{"center": [0, 0, 0], "size": [20, 0, 20]}],
//       "countDownStartGame": 3,
//       "camera": {"offset": [0, 0, 0], "followSpeed": 2},        // optional
//       "supplyBoxSpawner": [4, 20, 0]                            // optional (the tutorial's)
//     }
//
// The floor lies at height 0; yaws are degrees, a positive one turning +z toward +x. Loading
// checks every field and throws std::runtime_error naming the file and the field, for
// example "maps/3.json: field 'spawnPositions[4]' lies off the floor".

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Vector3.h"
#include "engine/io/Json.h"
#include "engine/nav/NavMesh.h"

struct MapWall {
    engine::Vector3 center;
    engine::Vector3 size;  // full extent on each axis
    float yaw = 0.0f;
};

// How the main camera follows the player over this map.
struct MapCamera {
    engine::Vector3 offset;  // from the followed point; x and z are used
    float followSpeed = 2.0f;
};

struct MapData {
    static constexpr std::string_view GROUND_TAG = "Ground";
    static constexpr std::string_view WALL_TAG = "Wall";
    // Enough for every row of the level table.
    static constexpr int MIN_SPAWN_POSITIONS = 20;
    // How far a point where a character stands must keep from every wall.
    static constexpr float WALL_CLEARANCE = 0.5f;

    std::string name;  // the file's name without ".json", as the scenes call the map
    std::vector<std::vector<engine::Vector3>> floor;  // convex outlines at y = 0
    std::vector<MapWall> walls;
    std::vector<engine::Vector3> spawnPositions;
    std::optional<engine::Vector3> playerSpawnPosition;
    std::vector<engine::Bounds> playZones;
    std::vector<engine::Bounds> itemSpawnZones;
    int countDownStartGame = 3;
    MapCamera camera;
    std::optional<engine::Vector3> supplyBoxSpawner;

    // "maps/<name>.json" of the packaged assets.
    static MapData LoadNamed(std::string_view name);
    static MapData Load(const std::filesystem::path& path);
    // The map in `file`, which Load has read; `name` is the map's name.
    static MapData Read(const engine::JsonReader& file, std::string name);

    bool IsOnFloor(engine::Vector3 point) const;
    // The box around the whole floor, flat at height 0.
    engine::Bounds FloorBounds() const;
    // What NavMesh::Build needs for agents of `agentRadius`.
    engine::NavMeshInput NavMeshInput(float agentRadius) const;
};
