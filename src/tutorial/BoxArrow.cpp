/*
 * Checks whose landing a message reports before the base class toggles the sprite.
 */
#include "tutorial/BoxArrow.h"

void BoxArrow::Handle(const Message& message) {
    if (message.type == enableEventType) {
        const BoxAir* own = box.get();
        // Null is ruled out first: with no box, a null payload object would compare equal.
        const bool ownLanding = own != nullptr && message.data && !message.data->empty() &&
                                message.data->front().AsObject<engine::Component>() == own;
        if (!ownLanding) {
            return;
        }
    }
    EnableOnEvent::Handle(message);
}
