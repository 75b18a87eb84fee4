#pragma once
// On a character's animated model: the footstep events of the running animation call
// PlayStepSound, and only the player's character makes a sound of them; bots run silently.

#include "engine/core/Component.h"

class StepSoundPlayer : public engine::Component {
  public:
    // Whether the character above is the player's, read before the first frame (after the
    // character's set-up in the frame that created it).
    bool isPlayer = false;

    void Start() override;
    void PlayStepSound();
};
