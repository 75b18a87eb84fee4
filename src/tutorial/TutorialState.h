#pragma once
// What every stage of the tutorial does when it is done: it hides itself and hands over to the
// stage after it, or, when it is the last child of its machine, leaves the machine with no
// stage at all. A stage hides itself before the next one shows, so two stages are never up at
// once.

#include "engine/core/Component.h"

class TutorialState : public engine::Component {
  protected:
    void CompleteStage();
};
