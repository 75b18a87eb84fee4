#pragma once
// On a button: every click plays the Click sound. A button without it clicks silently.

#include "engine/core/Component.h"

namespace engine {
class Button;
}

class ButtonClickAudio : public engine::Component {
  public:
    void Start() override;
    void OnDestroy() override;

  private:
    engine::Ref<engine::Button> button_;
    int handler_ = 0;
};
