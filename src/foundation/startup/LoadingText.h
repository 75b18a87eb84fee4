#pragma once
// The overlay's "Loading" caption: "Loading", "Loading.", "Loading..", "Loading..." and round
// again, a step every 0.25 s of real time, for as long as the overlay exists.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"

class LoadingText : public engine::Component {
  public:
    // The text on the same object, taken when it starts.
    engine::Ref<engine::Text> text;

    void Start() override;

  private:
    engine::Routine Animate();
};
