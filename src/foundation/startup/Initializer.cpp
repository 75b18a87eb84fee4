/*
 * Decides, one frame into the run, between switching to the splash and staying in a scene loaded
 * beside this one. Either way StartupEnd, if there is one, hears the outcome, since its last
 * routine waits for that before it goes on.
 */
#include "foundation/startup/Initializer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "foundation/startup/SceneController.h"
#include "foundation/startup/StartupEnd.h"

namespace {

// A scene other than the first one, loaded or still loading: a development start.
bool AnotherSceneAsked(const engine::Scene* own) {
    const engine::World* world = engine::World::Current();
    if (world->sceneOperationsPending()) {
        return true;
    }
    for (const engine::Scene* scene : world->loadedScenes()) {
        if (scene != own) {
            return true;
        }
    }
    return false;
}

}  // namespace

void Initializer::Start() {
    StartRoutine(Boot());
}

engine::Routine Initializer::Boot() {
    co_await engine::NextFrame();
    const engine::Scene* own = gameObject()->scene();
    StartupEnd* end = StartupEnd::HasInstance() ? StartupEnd::Instance() : nullptr;
    if (!AnotherSceneAsked(own)) {
        if (end != nullptr) {
            end->BootStartedNormally();
        }
        // Only starts the switch: its routine runs on SceneController, which outlives this scene.
        SceneController::Instance()->LoadScene(SPLASH_SCENE, false, false);
        co_return;
    }
    co_await engine::WaitUntil([] { return !engine::World::Current()->sceneOperationsPending(); });
    engine::Scene* started = nullptr;
    for (engine::Scene* scene : engine::World::Current()->loadedScenes()) {
        if (scene != own) {
            // With several other scenes loaded, the last in the list wins.
            started = scene;
        }
    }
    if (started != nullptr) {
        engine::Log::Info("Started in scene '{}': no splash", started->name());
        engine::SceneManager::SetActiveScene(started);
    }
    if (end != nullptr) {
        if (started != nullptr) {
            end->BootStartedIn(started->name());
        } else {
            // The awaited scene never appeared in the list. Reporting a normal start keeps
            // StartupEnd from waiting forever, and it then switches directly to the start scene.
            end->BootStartedNormally();
        }
    }
}
