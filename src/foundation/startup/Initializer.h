#pragma once
// Starts the game from the first scene: one frame after it comes to life it asks for
// "Splash". A run started in another scene for development (the command line's --scene,
// loaded next to the first scene) skips the splash: that scene becomes the active one as soon
// as it has loaded, and stays for the whole run (it tells StartupEnd, which then ends
// start-up without a switch).

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class Initializer : public engine::Component {
  public:
    static constexpr const char* SPLASH_SCENE = "Splash";

    void Start() override;

  private:
    engine::Routine Boot();
};
