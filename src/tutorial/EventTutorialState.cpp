/*
 * Ties the bus subscription to the stage's active time.
 */
#include "tutorial/EventTutorialState.h"

#include "foundation/MessageManager.h"

void EventTutorialState::OnEnable() {
    SetSubscribed(this, {&messageType, 1}, true);
}

void EventTutorialState::OnDisable() {
    // messageType must be the same as in OnEnable, or the earlier subscription stays.
    SetSubscribed(this, {&messageType, 1}, false);
}

void EventTutorialState::Handle(const Message& message) {
    (void)message;
    CompleteStage();
}
