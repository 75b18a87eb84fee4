#pragma once
// The last step of start-up: leaving the splash for the scene the player starts in. It runs
// once per run, as soon as the remote configuration has settled (it arrived or failed: the
// configuration's front calls LoadStartScene) or 3 s of real time and one more frame have
// passed without that. It then has the game's data prepared (the catalogues loaded with the
// configuration as it stands, the start scene chosen: "MainMenu", or "Tutorial" for a new
// player), waits until the ad mediation is ready and the boot's own switch to the splash has
// finished, and switches, saving first.
//
// A run started in another scene for development (the Initializer says so) stays in that
// scene: the data is still prepared, but no switch happens.
//
// A global manager made with the first scene, kept across scene changes. Start-up includes
// nothing of the game's data: the first scene's builder hands it `prepareStart`.

#include <functional>
#include <string>

#include "engine/core/Routine.h"
#include "engine/core/Singleton.h"

class StartupEnd : public engine::Singleton<StartupEnd> {
  public:
    // Seconds of real time after which start-up goes on without the configuration.
    static constexpr float FALLBACK_SECONDS = 3.0f;

    // Loads what the game needs to be played and names the scene to start in; throws when
    // the game cannot be played, which stops start-up with an error that says why.
    std::function<std::string()> prepareStart;

    bool hasLoadScene = false;

    // The switch waits until this holds. It holds at once until the ad facade installs its own
    // check (whether the mediation adapter has initialised); an empty one puts that back.
    static void SetMediationReadyCheck(std::function<bool()> check);

    // Ends start-up now unless it has ended already.
    void LoadStartScene();

    // From the Initializer: the run started in `sceneName` for development, or normally.
    void BootStartedIn(const std::string& sceneName);
    void BootStartedNormally();
    bool developmentStart() const { return !developmentScene_.empty(); }

    void Awake() override;

  private:
    engine::Routine FallbackLoadScene();
    engine::Routine WaitThenLoad(std::string sceneName);

    bool bootKnown_ = false;
    std::string developmentScene_;
};
