#pragma once
// An item a character carries: made from the item's carried template and hung on the
// character's item holder. A weapon's object also has a trigger volume, and whatever
// unprotected fighter that volume touches dies, credited to the carrier.

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "match/items/ItemType.h"
#include "match/sound/AudioType.h"

namespace engine {
class Animation;
class Collider;
}  // namespace engine

class CharacterBase;

class ItemOnUser final : public engine::Component {
  public:
    // --- template settings
    // Played on each kill (a swing of the weapon); none for an item without one.
    engine::Ref<engine::Animation> itemAnimation;
    AudioType activateClip = AudioType::KickHit;
    ItemType itemType = ItemType::Camera;
    // Made on the victim at each kill; a template without a build makes nothing.
    engine::Template effect;

    engine::Ref<CharacterBase> user;

    void SetUser(CharacterBase* character);
    // What a kill looks and sounds like: the item's sound and swing, and the effect over the
    // victim.
    void Activate(CharacterBase* opponent);

    void OnTriggerStay(engine::Collider* other) override;
};
