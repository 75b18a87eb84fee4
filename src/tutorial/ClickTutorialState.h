#pragma once
// A tutorial stage that the player closes with a tap: the scene binds OnClickChangeState to
// the click of the stage's own control (named "Next").

#include "tutorial/TutorialState.h"

class ClickTutorialState : public TutorialState {
  public:
    void OnClickChangeState() { CompleteStage(); }
};
