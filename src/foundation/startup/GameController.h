#pragma once
// Carries the result of a match back to the main menu: the end-of-match screen leaves the
// coins earned here, and the menu adds them to the player's coins with its coin animation.
// A global manager made with the first scene; the fields are not saved.

#include <cstdint>

#include "engine/core/Singleton.h"

class GameController : public engine::Singleton<GameController> {
  public:
    bool shouldSpawnCoinPlyFXInMainMenu = false;
    int32_t coinEarn = 0;
};
