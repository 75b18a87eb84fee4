#pragma once
// The scenes the game is made of, registered with the world at start-up.

namespace engine {
class World;
}

// The first scene: it holds the global managers that live for the whole run and the
// Initializer that boots the game into "Splash".
namespace app {

inline constexpr const char* BOOT_SCENE = "Boot";
// The arenas are the scenes "1" to "15".
inline constexpr int MAP_SCENE_COUNT = 15;

void RegisterGameScenes(engine::World& world);

}  // namespace app
