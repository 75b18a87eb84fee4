#pragma once
// The scenes the game is made of, registered with the world at start-up.

namespace engine {
class World;
}

// The first scene: it holds the global managers that live for the whole run.
inline constexpr const char* BOOT_SCENE = "Boot";

void RegisterGameScenes(engine::World& world);
