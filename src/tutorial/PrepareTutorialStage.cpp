/*
 * Prepares the match in two steps: the controller at once in Awake, the bots when the bus reports
 * them spawned.
 */
#include "tutorial/PrepareTutorialStage.h"

#include "engine/core/World.h"
#include "foundation/MessageManager.h"
#include "match/character/CharacterBase.h"
#include "match/flow/GameManager.h"

namespace {

constexpr ZunMessageType SUBSCRIBED[] = {ZunMessageType::OnCompleteSpawnCharacter};

}  // namespace

void PrepareTutorialStage::Awake() {
    // The controller must exist by now: this step is not tried again later.
    if (GameManager* match = GameManager::Instance(); match != nullptr) {
        match->SetupTutorial();
    }
    SetSubscribed(this, SUBSCRIBED, true);
}

void PrepareTutorialStage::OnDestroy() {
    SetSubscribed(this, SUBSCRIBED, false);
}

void PrepareTutorialStage::Handle(const Message& message) {
    if (message.type != ZunMessageType::OnCompleteSpawnCharacter) {
        return;
    }
    for (CharacterBase* character : engine::FindObjectsOfType<CharacterBase>()) {
        // The player is skipped, or they would be turned into a target too.
        if (!character->IsPlayer()) {
            character->SetupTutorial();
        }
    }
}
