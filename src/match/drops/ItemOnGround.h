#pragma once
// An item lying on the floor, left by a supply box. The first character to touch it takes it
// (CharacterBase::TakeItem) and the item is gone; otherwise it lies there for good.

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "match/items/ItemType.h"
#include "match/sound/AudioType.h"

class ItemOnGround final : public engine::Component {
  public:
    // --- template settings
    ItemType itemType = ItemType::Camera;
    // What a character attaches to itself when it takes the item.
    engine::Template itemOnUser;
    AudioType pickUpClip = AudioType::GetItemOther;

    bool hasTaken = false;

    void OnEnable() override;
    void OnTriggerStay(engine::Collider* other) override;
};
