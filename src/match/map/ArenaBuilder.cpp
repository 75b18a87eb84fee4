/*
 * Turns loaded map data into a playable scene: drawn floors and walls with box colliders, a
 * navigation mesh, and two cameras placed over the floor's centre. Geometry and mesh come from the
 * same map data, so what blocks a body and what bots path around stay in step.
 */
#include "match/map/ArenaBuilder.h"

#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/render/CameraView.h"
#include "engine/render/Scenery.h"

using namespace engine;

namespace {

// How deep the floor's collider reaches below the surface.
constexpr float FLOOR_THICKNESS = 0.5f;

}  // namespace

void BuildArena(const MapData& map) {
    for (const auto& piece : map.floor) {
        GameObject* floor = GameObject::Create("Floor");
        floor->SetTag(std::string(MapData::GROUND_TAG));
        std::vector<Vector2> outline;
        // Starts as a zero-sized box on the first corner, since starting at the origin would
        // stretch it there; a piece therefore needs at least one corner.
        Bounds box(piece.front(), Vector3::zero());
        for (const Vector3 p : piece) {
            outline.emplace_back(p.x, p.z);
            box.Encapsulate(p);
        }
        AddFloorRenderer(*floor, std::move(outline));
        auto* ground = floor->AddComponent<BoxCollider>();
        // Half the thickness down puts the top face at y = 0: 0.5 thick, centred at -0.25, it
        // spans -0.5 to 0.
        ground->SetCenter({box.center.x, -FLOOR_THICKNESS * 0.5f, box.center.z});
        ground->SetSize({box.size().x, FLOOR_THICKNESS, box.size().z});
    }
    for (const MapWall& wall : map.walls) {
        GameObject* object = GameObject::Create("Wall");
        object->SetTag(std::string(MapData::WALL_TAG));
        object->transform().SetPosition(wall.center);
        // The yaw sits on the object, so the collider and the picture both take the size
        // unrotated.
        object->transform().SetEulerAngles({0.0f, wall.yaw, 0.0f});
        object->AddComponent<BoxCollider>()->SetSize(wall.size);
        AddWallRenderer(*object, wall.size);
    }
    // The mesh is the scene's, like the floor it was built from: it leaves when the scene does.
    GameObject::Create("NavMesh")->AddComponent<NavMeshSurface>(
        NavMesh::Build(map.NavMeshInput(ARENA_AGENT_RADIUS)));
}

Camera* BuildArenaCameras(Vector3 center, float orthographicSize) {
    GameObject* eye = GameObject::Create("Main Camera");
    eye->transform().SetPosition({center.x, 30.0f, center.z});
    auto* camera = eye->AddComponent<Camera>();
    camera->isMain = true;
    camera->orthographicSize = orthographicSize;
    camera->backgroundColor = Color(0.13f, 0.16f, 0.22f);

    GameObject* overview = GameObject::Create("MiniMap Camera");
    overview->transform().SetPosition({center.x, 40.0f, center.z});
    auto* minimap = overview->AddComponent<Camera>();
    // A fifth more than the main view: 26.4 when that is 22.
    minimap->orthographicSize = orthographicSize * 1.2f;
    minimap->viewport = {0.68f, 0.02f, 0.3f, 0.17f};
    minimap->depth = 1.0f;
    minimap->backgroundColor = Color(0.08f, 0.1f, 0.14f);
    auto* layers = overview->AddComponent<CameraView>();
    // Objects on other layers do not show on the minimap.
    layers->cullingMask =
        CameraView::LayerBit(RenderLayers::DEFAULT) | CameraView::LayerBit(RenderLayers::MINIMAP);
    layers->borderColor = Color(1.0f, 1.0f, 1.0f, 0.85f);
    layers->borderWidth = 3.0f;
    return camera;
}

// A floor 40 deep has extents.z 20, so the main camera gets 22, two units spare beyond each edge.
void BuildArenaScene(const std::string& name) {
    const MapData map = MapData::LoadNamed(name);
    BuildArena(map);
    const Bounds floor = map.FloorBounds();
    // Half the floor's height in view, as the match camera's widest zoom shows it.
    BuildArenaCameras(floor.center, floor.extents.z + 2.0f);
}
