/*
 * Checks the number of living bots each frame, beside the inherited message.
 */
#include "tutorial/KnockOutStage.h"

#include <algorithm>

#include "match/character/CharacterBase.h"
#include "match/flow/GameManager.h"

void KnockOutStage::Update() {
    const GameManager* match = GameManager::Instance();
    if (match == nullptr) {
        return;
    }
    const auto standing =
        std::count_if(match->charactersAlive.begin(), match->charactersAlive.end(),
                      [](const CharacterBase* character) { return !character->IsPlayer(); });
    // With targetsLeft 2, two bots standing keep the stage open and one closes it.
    if (standing < targetsLeft) {
        CompleteStage();
    }
}
