#pragma once
// The one way the game changes scenes. LoadScene puts the "Loading" overlay over the current
// scene, unloads that scene, loads the new one behind the overlay while its bar fills,
// activates it, fades the overlay out and removes it. Every wait of the switch is game time;
// the bar moves in steps of `timePerUpdate`, so even a scene that is ready at once keeps the
// bar on screen for half a second.
//
// A global manager made with the first scene; it outlives every scene, since its switch runs
// across the unloading of the scene it was asked from. At registration it sets the time
// scale to 1 and asks for 60 frames per second.

#include <string>

#include "engine/core/Routine.h"
#include "engine/core/Singleton.h"

class SceneController : public engine::Singleton<SceneController> {
  public:
    static constexpr const char* LOADING_SCENE = "Loading";

    float timePerUpdate = 0.25f;

    // Starts the switch to `sceneName` and returns at once. With `saveData` the player record
    // is saved first (through SaveHook), before anything else happens, also when the switch is then
    // refused. `showOpenAd` is accepted and not used here. While a switch is running a second call
    // is refused with a warning, so two switches never interleave; a scene that does not exist is
    // refused with an error.
    void LoadScene(const std::string& sceneName, bool saveData, bool showOpenAd);
    bool isLoading() const { return loading_; }

  protected:
    void Init() override;

  private:
    engine::Routine LoadSceneRoutine(std::string sceneName);

    bool loading_ = false;
    std::string target_;
};
