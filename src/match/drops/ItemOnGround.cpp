#include "match/drops/ItemOnGround.h"

#include "engine/physics/Collider.h"
#include "match/character/CharacterBase.h"

using namespace engine;

void ItemOnGround::OnEnable() {
    hasTaken = false;
}

void ItemOnGround::OnTriggerStay(Collider* other) {
    if (hasTaken || other == nullptr) {
        return;
    }
    auto* character = other->gameObject()->GetComponent<CharacterBase>();
    if (character == nullptr) {
        return;
    }
    // Set before the hand-over: a second character touching in the same step finds it taken.
    hasTaken = true;
    character->TakeItem(this);
    Destroy(gameObject());
}
