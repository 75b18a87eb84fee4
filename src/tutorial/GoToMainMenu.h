#pragma once
// The tutorial's finish button: the only way the tutorial counts as done. It records the
// tutorial, starts the player's purse and experience from nothing, saves, and leaves for the
// main menu (no app-open ad on the way).

#include "engine/core/Component.h"

class GoToMainMenu : public engine::Component {
  public:
    void OnClick();
};
