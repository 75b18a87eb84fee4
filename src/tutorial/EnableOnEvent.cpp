/*
 * Switches one sprite renderer on two bus messages, listening from Awake until OnDestroy.
 */
#include "tutorial/EnableOnEvent.h"

#include "foundation/MessageManager.h"

void EnableOnEvent::Awake() {
    Show(false);
    // Set both types before Awake and leave them: OnDestroy unsubscribes whatever the fields hold
    // by then.
    SetSubscribed(this, {&enableEventType, 1}, true);
    SetSubscribed(this, {&disableEventType, 1}, true);
}

void EnableOnEvent::OnDestroy() {
    SetSubscribed(this, {&enableEventType, 1}, false);
    SetSubscribed(this, {&disableEventType, 1}, false);
}

void EnableOnEvent::Handle(const Message& message) {
    if (message.type == enableEventType) {
        Show(true);
    } else if (message.type == disableEventType) {
        Show(false);
    }
}

void EnableOnEvent::Show(bool shown) {
    // With no sprite set, the messages change nothing.
    if (engine::SpriteRenderer* sprite = spriteRenderer.get(); sprite != nullptr) {
        sprite->SetEnabled(shown);
    }
}
