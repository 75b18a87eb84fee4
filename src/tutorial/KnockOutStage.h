#pragma once
// A stage of the lesson's targets. It closes on the next knock-out, as an event stage does, and
// also at once when it comes up with its knock-out already done: the match drops a random
// weapon of its own as play starts, and a player who takes it while the first cards are up can
// knock a target over before the lesson asks, which would leave the last stage waiting for a
// target that is no longer there.

#include "tutorial/EventTutorialState.h"

class KnockOutStage : public EventTutorialState {
  public:
    // The targets standing when this stage's knock-out is still to come.
    int targetsLeft = 1;

    KnockOutStage() { messageType = ZunMessageType::OnCharacterKilled; }

    void Update() override;
};
