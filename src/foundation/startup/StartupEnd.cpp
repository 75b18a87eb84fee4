#include "foundation/startup/StartupEnd.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "engine/core/Log.h"
#include "foundation/startup/SceneController.h"

namespace {

bool NoMediationYet() {
    return true;
}

std::function<bool()>& MediationReady() {
    static std::function<bool()> check = NoMediationYet;
    return check;
}

}  // namespace

void StartupEnd::SetMediationReadyCheck(std::function<bool()> check) {
    MediationReady() = check ? std::move(check) : NoMediationYet;
}

void StartupEnd::Awake() {
    StartRoutine(FallbackLoadScene());
}

void StartupEnd::BootStartedIn(const std::string& sceneName) {
    developmentScene_ = sceneName;
    bootKnown_ = true;
}

void StartupEnd::BootStartedNormally() {
    developmentScene_.clear();
    bootKnown_ = true;
}

engine::Routine StartupEnd::FallbackLoadScene() {
    co_await engine::WaitForSecondsRealtime(FALLBACK_SECONDS);
    co_await engine::NextFrame();
    LoadStartScene();
}

void StartupEnd::LoadStartScene() {
    if (hasLoadScene) {
        return;
    }
    hasLoadScene = true;
    std::string sceneName;
    try {
        if (!prepareStart) {
            throw std::runtime_error("nothing prepares the game's data");
        }
        sceneName = prepareStart();
    } catch (const std::exception& e) {
        // Nothing sensible can be played without the tables: start-up ends here.
        engine::Log::Error("Start-up stopped: {}", e.what());
        return;
    }
    StartRoutine(WaitThenLoad(std::move(sceneName)));
}

engine::Routine StartupEnd::WaitThenLoad(std::string sceneName) {
    // The Initializer tells how the run started one frame into the first scene.
    while (!bootKnown_) {
        co_await engine::NextFrame();
    }
    if (developmentStart()) {
        engine::Log::Info("Start-up ended in '{}', where the run started: no switch to '{}'",
                          developmentScene_, sceneName);
        co_return;
    }
    while (!MediationReady()()) {
        co_await engine::NextFrame();
    }
    SceneController* scenes = SceneController::Instance();
    if (scenes == nullptr) {
        engine::Log::Error("Start-up stopped: there is no SceneController to leave the splash");
        co_return;
    }
    // Start-up can end while the boot's own switch to the splash still runs, and a switch
    // asked for meanwhile is refused: wait for it, or the game would stay on the splash.
    while (scenes->isLoading()) {
        co_await engine::NextFrame();
    }
    scenes->LoadScene(sceneName, true, true);
}
