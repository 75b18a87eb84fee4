#pragma once
// Turns the tutorial's match into a safe exercise. As the scene starts it tells the match
// controller that every power-up is already out, so no wave ever drops one; once the
// characters are all there it makes every bot a target that stands still, cannot be pushed
// or knocked over, and falls only to a weapon.

#include "engine/core/Component.h"
#include "foundation/Message.h"

class PrepareTutorialStage : public engine::Component, public IMessageHandle {
  public:
    void Awake() override;
    void OnDestroy() override;
    void Handle(const Message& message) override;
};
