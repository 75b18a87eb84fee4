#include "foundation/startup/SceneController.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "foundation/SaveHook.h"
#include "foundation/startup/LoadSceneController.h"

using engine::LoadSceneMode;
using engine::NextFrame;
using engine::SceneManager;
using engine::WaitForSeconds;

namespace {

// Once the bar is full it stays so for this long before the scene comes in.
constexpr float FULL_BAR_SECONDS = 0.25f;
constexpr float FADE_OUT_SECONDS = 0.5f;

engine::Routine WaitUntilDone(engine::AsyncOperationPtr operation) {
    while (operation != nullptr && !operation->isDone()) {
        co_await NextFrame();
    }
}

// Clears the controller's flag however the switch ends, so a failed one cannot lock every
// later switch out.
struct SwitchGuard {
    bool& loading;
    ~SwitchGuard() { loading = false; }
};

}  // namespace

void SceneController::Init() {
    engine::Time::SetTimeScale(1.0f);
    engine::Time::SetTargetFrameRate(60);
}

void SceneController::LoadScene(const std::string& sceneName, bool saveData, bool showOpenAd) {
    (void)showOpenAd;  // the app-open ad is the ad facade's business, not the loader's
    // The save comes before everything, a refused switch included: the caller's progress is
    // on disk whether or not this switch happens.
    if (saveData) {
        try {
            SaveHook::Save();
        } catch (const std::exception& e) {
            // The record stays in memory and the next save tries again; the player still
            // gets the scene they asked for.
            engine::Log::Error("Saving before loading \"{}\" failed: {}", sceneName, e.what());
        }
    }
    if (loading_) {
        engine::Log::Warning("LoadScene(\"{}\") refused: the switch to \"{}\" is still running",
                             sceneName, target_);
        return;
    }
    if (!engine::World::Current()->HasScene(sceneName)) {
        engine::Log::Error("LoadScene(\"{}\") refused: no such scene", sceneName);
        return;
    }
    loading_ = true;
    target_ = sceneName;
    StartRoutine(LoadSceneRoutine(sceneName));
}

engine::Routine SceneController::LoadSceneRoutine(std::string sceneName) {
    SwitchGuard guard{loading_};
    const engine::Scene* active = SceneManager::GetActiveScene();
    const std::string previous = active != nullptr ? active->name() : std::string();

    co_await WaitUntilDone(SceneManager::LoadSceneAsync(LOADING_SCENE, LoadSceneMode::Additive));
    if (!previous.empty()) {
        co_await WaitUntilDone(SceneManager::UnloadSceneAsync(previous));
    }

    // LoadScene has checked that the scene exists, so there is an operation.
    engine::AsyncOperationPtr load =
        SceneManager::LoadSceneAsync(sceneName, LoadSceneMode::Additive);
    load->allowSceneActivation = false;
    engine::Ref<LoadSceneController> overlay = engine::FindObjectOfType<LoadSceneController>();
    for (;;) {
        engine::Log::Info("asyncTask.progress {}", load->progress());
        if (overlay) {
            overlay->UpdateLoadingBar(load->progress(), timePerUpdate);
        }
        co_await WaitForSeconds(timePerUpdate);
        if (load->progress() >= 0.9f) {
            if (overlay) {
                overlay->UpdateLoadingBar(1.0f, timePerUpdate);
            }
            co_await WaitForSeconds(FULL_BAR_SECONDS);
            load->allowSceneActivation = true;
            break;
        }
    }
    co_await WaitUntilDone(load);
    SceneManager::SetActiveScene(SceneManager::GetSceneByName(sceneName));

    if (overlay) {
        overlay->FadeOut(FADE_OUT_SECONDS);
        overlay->DisableDecor();
    }
    co_await WaitForSeconds(FADE_OUT_SECONDS);
    co_await WaitUntilDone(SceneManager::UnloadSceneAsync(LOADING_SCENE));
}
