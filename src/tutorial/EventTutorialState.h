#pragma once
// A tutorial stage that closes when the game does what it asks: the first `messageType` on the
// bus while it is up. It listens only while its object is active, so only the current stage
// hears, and the stage that takes over inside a delivery does not get that same message: one
// message closes one stage.

#include "foundation/Message.h"
#include "tutorial/TutorialState.h"

class EventTutorialState : public TutorialState, public IMessageHandle {
  public:
    ZunMessageType messageType = ZunMessageType::OnTakeItem;

    void OnEnable() override;
    void OnDisable() override;
    void Handle(const Message& message) override;
};
