#pragma once
// The scenes of start-up and scene changes: "Splash", which shows the game's title while
// start-up runs, and "Loading", the overlay every scene change shows (see SceneController).

namespace engine {
class World;
}

void RegisterStartupScenes(engine::World& world);
