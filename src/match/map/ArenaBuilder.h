#pragma once
// Makes a map's arena in the scene being built: its floor (drawn, with a flat collider tagged
// "Ground" under each piece so falling boxes land on it), its walls (drawn, solid, tagged
// "Wall") and its navigation mesh (the NavMeshSurface of an object "NavMesh"), all of them
// the scene's, so they leave with it; and, for scenes that only show a map, the cameras over
// it.

#include "match/map/MapData.h"

namespace engine {
class Camera;
}

// Agents of this radius walk the mesh the arena is given.
inline constexpr float ARENA_AGENT_RADIUS = 0.5f;

void BuildArena(const MapData& map);

// The main camera looking down on `center` and the minimap in the top-right corner.
engine::Camera* BuildArenaCameras(engine::Vector3 center, float orthographicSize);

// A scene that shows the map named `name` with its cameras: the map scenes until matches are
// played on them.
void BuildArenaScene(const std::string& name);
