#pragma once
// Takes the tutorial's match off its own clock: a frame after its object first comes alive it
// stops every routine of the match controller (the countdown, the clock, the end of the
// match, waves still to come), so the match can never end by itself under the lesson. The
// controller still hears the bus, so every weapon taken still brings another box.
//
// It must come alive only once the match has started: before the characters exist it would
// keep them from ever coming, and during the countdown nobody could ever move.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class DeactivateGameManager : public engine::Component {
  public:
    void Awake() override;

  private:
    engine::Routine StopMatch();
};
