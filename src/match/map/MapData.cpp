/*
 * Turns a map's JSON into a MapData, or throws at the first fault it meets, and answers geometric
 * questions about the finished map. LoadNamed finds the path, Load parses the file and Read checks
 * it, handing each part to a small reader. Order matters inside Read: floor and walls come first,
 * because the points and zones after them are tested against what has been read so far.
 * FloorBounds needs a floor that is already filled.
 */
#include "match/map/MapData.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "engine/io/Resources.h"
#include "engine/nav/Outline.h"

using engine::Bounds;
using engine::JsonReader;
using engine::Vector3;

namespace {

// A floor outline becomes a physics polygon, which Box2D allows up to 8 corners.
constexpr std::size_t MAX_OUTLINE_POINTS = 8;
// Two characters may not start on top of each other.
constexpr float MIN_SPAWN_SPACING = 1.0f;

// The margin is added on both sides, hence twice: a wall 12 by 1 with a margin of 0.5 is tested as
// 13 by 2. The corners stay square, so a point diagonal to one is refused up to about 0.7 away.
bool WallNear(const MapWall& wall, Vector3 p, float margin) {
    const Vector3 widened = wall.size + Vector3(2.0f * margin, 0.0f, 2.0f * margin);
    return engine::ConvexOutlineContains(engine::BoxOutline(wall.center, widened, wall.yaw), p);
}

// A field left out, or misspelt, is a mistake worth a clear message.
void CheckFields(const JsonReader& r, std::initializer_list<std::string_view> known) {
    if (!r.Value().is_object()) {
        throw r.Error("must be an object");
    }
    for (const auto& [key, value] : r.Value().items()) {
        if (std::find(known.begin(), known.end(), key) == known.end()) {
            throw r.Error(key, "is not a field of a map (misspelt?)");
        }
    }
}

float NonNegative(const JsonReader& r, std::string_view field, float fallback) {
    const float value = r.Float(field, fallback);
    if (value < 0.0f) {
        throw r.Error(field, "must be 0 or more");
    }
    return value;
}

// The comparison is exact: a height of 0.001 is refused rather than flattened to 0.
Vector3 FlatPoint(const JsonReader& r) {
    const Vector3 p = r.AsVec3();
    if (p.y != 0.0f) {
        throw r.Error("must lie on the floor (y = 0)");
    }
    return p;
}

std::vector<Vector3> ReadFloorPiece(const JsonReader& piece) {
    CheckFields(piece, {"points", "center", "size", "yaw"});
    const bool hasPoints = piece.Has("points");
    const bool hasRect = piece.Has("center") || piece.Has("size");
    // Equal means both forms or neither. Either of 'center' and 'size' counts as a rectangle, so
    // 'points' beside a lone 'size' is refused too.
    if (hasPoints == hasRect) {
        throw piece.Error("must give either 'points' or 'center' and 'size'");
    }
    if (hasPoints) {
        std::vector<Vector3> points;
        for (const JsonReader& point : piece.Array("points")) {
            points.push_back(FlatPoint(point));
        }
        if (points.size() > MAX_OUTLINE_POINTS || !engine::IsConvexOutline(points)) {
            throw piece.Error("points", "must be 3 to 8 points around a convex outline");
        }
        return points;
    }
    const Vector3 center = piece.Vec3("center");
    if (center.y != 0.0f) {
        throw piece.Error("center", "must lie on the floor (y = 0)");
    }
    const Vector3 size = piece.Vec3("size");
    // Negating the comparison refuses NaN too, which a test for <= 0 would let through.
    if (!(size.x > 0.0f) || !(size.z > 0.0f)) {
        throw piece.Error("size", "must be positive on x and z");
    }
    // A rectangle is stored as its four corners, so the rest of the code knows only outlines: 40
    // by 40 about the origin with no yaw gives corners at 20 and -20 on x and z.
    const std::array<Vector3, 4> corners =
        engine::BoxOutline(center, size, piece.Float("yaw", 0.0f));
    return {corners.begin(), corners.end()};
}

MapWall ReadWall(const JsonReader& r) {
    CheckFields(r, {"center", "size", "yaw"});
    MapWall wall;
    wall.center = r.Vec3("center");
    wall.size = r.Vec3("size");
    // The centre's height is not checked. It is the middle of the wall, not its foot: a wall 3
    // high stands on the floor with its centre at 1.5.
    if (!(wall.size.x > 0.0f) || !(wall.size.y > 0.0f) || !(wall.size.z > 0.0f)) {
        throw r.Error("size", "must be positive on every axis");
    }
    wall.yaw = r.Float("yaw", 0.0f);
    return wall;
}

Bounds ReadZone(const JsonReader& r) {
    CheckFields(r, {"center", "size"});
    const Vector3 center = r.Vec3("center");
    const Vector3 size = r.Vec3("size");
    // Height may be 0, for a flat zone. There is no yaw, so a zone's sides run along the axes.
    if (!(size.x > 0.0f) || !(size.z > 0.0f) || size.y < 0.0f) {
        throw r.Error("size", "must be positive on x and z, and 0 or more on y");
    }
    return Bounds(center, size);
}

// What is wrong with a place where a character or a spawner stands: off the floor, or too
// close to a wall.
std::optional<std::string> StandingProblem(const MapData& map, Vector3 p) {
    // The first problem found is the one reported, the floor before the walls.
    if (!map.IsOnFloor(p)) {
        return "lies off the floor";
    }
    for (std::size_t i = 0; i < map.walls.size(); ++i) {
        if (WallNear(map.walls[i], p, MapData::WALL_CLEARANCE)) {
            return fmt::format("lies within {} of walls[{}]", MapData::WALL_CLEARANCE, i);
        }
    }
    return std::nullopt;
}

// An optional point of the map, which must be a place to stand.
std::optional<Vector3> ReadPlace(const MapData& map, const JsonReader& file,
                                 std::string_view field) {
    if (!file.Has(field)) {
        return std::nullopt;
    }
    const Vector3 p = file.Vec3(field);
    if (p.y < 0.0f) {
        throw file.Error(field, "must not lie below the floor");
    }
    if (const std::optional<std::string> problem = StandingProblem(map, p)) {
        throw file.Error(field, *problem);
    }
    return p;
}

std::vector<Bounds> ReadZones(const MapData& map, const JsonReader& file, std::string_view field,
                              bool wholeOnFloor) {
    std::vector<Bounds> zones;
    for (const JsonReader& r : file.Array(field)) {
        const Bounds zone = ReadZone(r);
        const Vector3 lo = zone.min();
        const Vector3 hi = zone.max();
        // A whole zone needs its four corners on the floor, though they may be on different
        // pieces: 20 by 20 about the origin tests x and z at 10 and -10. min and max give two
        // corners, and mixing their x and z gives the other two.
        const bool onFloor = wholeOnFloor ? map.IsOnFloor(lo) && map.IsOnFloor(hi) &&
                                                map.IsOnFloor({lo.x, 0.0f, hi.z}) &&
                                                map.IsOnFloor({hi.x, 0.0f, lo.z})
                                          : map.IsOnFloor(zone.center);
        if (!onFloor) {
            throw r.Error(wholeOnFloor ? "must lie on the floor, corners and all"
                                       : "must have its centre on the floor");
        }
        zones.push_back(zone);
    }
    if (zones.empty()) {
        throw file.Error(field, "must list at least one zone");
    }
    return zones;
}

}  // namespace

MapData MapData::LoadNamed(std::string_view name) {
    return Load(engine::Resources::PathOf(fmt::format("maps/{}.json", name)));
}

MapData MapData::Load(const std::filesystem::path& path) {
    const nlohmann::json json = engine::Json::ReadFile(path);
    return Read(JsonReader(json, path.string()), path.stem().string());
}

MapData MapData::Read(const JsonReader& file, std::string name) {
    // Optional fields depend on this check: a misspelt 'camera' would otherwise pass for an absent
    // one and quietly leave the defaults in place.
    CheckFields(file, {"floor", "walls", "spawnPositions", "playerSpawnPosition", "playZones",
                       "itemSpawnZones", "countDownStartGame", "camera", "supplyBoxSpawner"});
    MapData map;
    map.name = std::move(name);
    for (const JsonReader& piece : file.Array("floor")) {
        map.floor.push_back(ReadFloorPiece(piece));
    }
    if (map.floor.empty()) {
        throw file.Error("floor", "must list at least one piece of floor");
    }
    for (const JsonReader& wall : file.Array("walls")) {
        map.walls.push_back(ReadWall(wall));
    }

    const std::vector<JsonReader> spawns = file.Array("spawnPositions");
    for (const JsonReader& r : spawns) {
        const Vector3 p = FlatPoint(r);
        if (const std::optional<std::string> problem = StandingProblem(map, p)) {
            throw r.Error(*problem);
        }
        // Only accepted points are in the list, and a refused one ends the loading, so i is also
        // the index in the file. Exactly 1 apart is allowed.
        for (std::size_t i = 0; i < map.spawnPositions.size(); ++i) {
            if (Vector3::Distance(p, map.spawnPositions[i]) < MIN_SPAWN_SPACING) {
                throw r.Error(
                    fmt::format("is closer than {} to spawnPositions[{}]", MIN_SPAWN_SPACING, i));
            }
        }
        map.spawnPositions.push_back(p);
    }
    if (map.spawnPositions.size() < static_cast<std::size_t>(MIN_SPAWN_POSITIONS)) {
        throw file.Error("spawnPositions", fmt::format("must hold at least {} points (it holds {})",
                                                       MIN_SPAWN_POSITIONS, spawns.size()));
    }
    map.playerSpawnPosition = ReadPlace(map, file, "playerSpawnPosition");
    // ReadPlace accepts a raised point, which suits the supply box spawner but not the player's
    // start.
    if (map.playerSpawnPosition && map.playerSpawnPosition->y != 0.0f) {
        throw file.Error("playerSpawnPosition", "must lie on the floor (y = 0)");
    }
    // Play zones may overhang the floor as long as their centre is on it; item zones may not stick
    // out at a corner.
    map.playZones = ReadZones(map, file, "playZones", false);
    map.itemSpawnZones = ReadZones(map, file, "itemSpawnZones", true);

    map.countDownStartGame = file.Int("countDownStartGame");
    if (map.countDownStartGame < 0) {
        throw file.Error("countDownStartGame", "must be 0 or more");
    }
    if (file.Has("camera")) {
        const JsonReader camera = file.Object("camera");
        CheckFields(camera, {"offset", "followSpeed"});
        // Either camera field may be left out: the offset falls back to zero, the speed to
        // MapCamera's default.
        map.camera.offset = camera.Vec3("offset", Vector3::zero());
        map.camera.followSpeed = NonNegative(camera, "followSpeed", map.camera.followSpeed);
    }
    // The tutorial's box drops from the spawner's own place and height.
    map.supplyBoxSpawner = ReadPlace(map, file, "supplyBoxSpawner");
    return map;
}

bool MapData::IsOnFloor(Vector3 point) const {
    return std::any_of(floor.begin(), floor.end(), [point](const std::vector<Vector3>& piece) {
        return engine::ConvexOutlineContains(piece, point);
    });
}

Bounds MapData::FloorBounds() const {
    // Starting from a real corner, not from the origin, keeps a floor that lies elsewhere from
    // being stretched to 0. The 40 by 40 square with a point at x = 26 beside it gives x from -20
    // to 26, so a centre at x = 3 and a width of 46. front() on an empty floor is undefined; Read
    // refuses such a map.
    Bounds bounds(floor.front().front(), Vector3::zero());
    for (const std::vector<Vector3>& piece : floor) {
        for (const Vector3& p : piece) {
            bounds.Encapsulate(p);
        }
    }
    return bounds;
}

engine::NavMeshInput MapData::NavMeshInput(float agentRadius) const {
    engine::NavMeshInput input;
    // Walls go in at their own size, not widened as in WallNear; the radius is passed along beside
    // them.
    input.floorPolygons = floor;
    for (const MapWall& wall : walls) {
        input.obstacles.push_back({wall.center, wall.size, wall.yaw});
    }
    input.agentRadius = agentRadius;
    return input;
}
