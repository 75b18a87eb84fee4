/*
 * Start finds out once whose character this is, and PlayStepSound relies on that answer at each
 * step.
 */
#include "match/sound/StepSoundPlayer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "match/sound/AudioManager.h"
#include "match/sound/PlayerCharacter.h"

void StepSoundPlayer::Start() {
    const auto* character = GetComponentInParent<IPlayerCharacter>();
    if (character == nullptr) {
        engine::Log::Warning("StepSoundPlayer on '{}' is under no character; its steps are silent",
                             name());
        isPlayer = false;
        return;
    }
    // Read this one time, so a later change in the character is not noticed.
    isPlayer = character->IsPlayer();
}

void StepSoundPlayer::PlayStepSound() {
    if (!isPlayer) {
        return;
    }
    // A scene without a manager is allowed; the step is then silent.
    if (AudioManager* audio = AudioManager::Instance(); audio != nullptr) {
        audio->PlayerAudio(AudioType::Step, false);
    }
}
