#include "match/items/ItemOnUser.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Animator.h"
#include "match/character/CharacterBase.h"
#include "match/sound/AudioManager.h"

namespace {

// The kill effect bursts a unit above the victim's feet, about its chest.
constexpr float EFFECT_HEIGHT = 1.0f;

}  // namespace

void ItemOnUser::SetUser(CharacterBase* character) {
    user = character;
}

void ItemOnUser::OnTriggerStay(engine::Collider* other) {
    if (other == nullptr) {
        return;
    }
    // Only a fighter's own body counts: another item, a wall or a part of a fighter does not.
    auto* opponent = other->gameObject()->GetComponent<CharacterBase>();
    if (opponent == nullptr || opponent == user.get()) {
        return;
    }
    if (opponent->state == CharacterState::Killed || opponent->HasShield() ||
        opponent->HasWeapon()) {
        return;
    }
    CharacterBase* carrier = user.get();
    opponent->GetHit(true, &other->transform());
    if (carrier != nullptr) {
        carrier->Attack();
    }
    Activate(opponent);
}

void ItemOnUser::Activate(CharacterBase* opponent) {
    if (AudioManager* audio = AudioManager::Instance(); audio != nullptr) {
        audio->PlayerAudio(activateClip, false);
    }
    if (itemAnimation) {
        itemAnimation->Play();
    }
    if (effect.build && opponent != nullptr) {
        // The effect keeps its own turn and belongs to nobody: it outlives the dead body.
        engine::Instantiate(
            effect, opponent->transform().position() + engine::Vector3{0.0f, EFFECT_HEIGHT, 0.0f});
    }
}
