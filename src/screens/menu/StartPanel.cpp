/*
 * Answers the buttons of the start offer and starts the match. Enabling the panel clears the
 * SPAWN_WEAPON preference; a rewarded video sets it to 1 and then calls StartMatch, while refusing
 * calls StartMatch with the 0 still in place. Closing starts no match and removes the panel.
 */
#include "screens/menu/StartPanel.h"

#include "ads/AdsController.h"
#include "data/DataManager.h"
#include "data/LevelDataController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/io/Preferences.h"
#include "engine/services/Analytics.h"
#include "engine/ui/Animator.h"
#include "foundation/startup/SceneController.h"
#include "match/character/CharacterBase.h"
#include "match/sound/AudioManager.h"

namespace {

// The arenas are the scenes "1" to "15".
constexpr int MAP_COUNT = 15;

}  // namespace

void StartPanel::OnEnable() {
    if (AudioManager* audio = AudioManager::Instance(); audio != nullptr) {
        audio->PlayerAudio(AudioType::Reward, false);
    }
    // Without this reset, a 1 from an earlier start would carry over to a start without a video.
    engine::Preferences::SetInt(CharacterBase::SPAWN_WEAPON, 0);
    if (engine::Animator* clips = animator.get(); clips != nullptr) {
        clips->Play("Appear");
    }
}

void StartPanel::OnClickWatchAds() {
    AdsController* ads = AdsController::Instance();
    if (ads == nullptr) {
        return;
    }
    // The network may answer after the panel has gone with its scene.
    const engine::Ref<StartPanel> self(this);
    ads->ShowVideoReward([self] {
        if (self) {
            self->OnWatchAdsCompleted();
        }
    });
}

void StartPanel::OnWatchAdsCompleted() {
    if (AdsController* ads = AdsController::Instance(); ads != nullptr) {
        ads->OnWatchAdsCompleted(REWARD_NAME, AdUnit::rewardVideo);
    }
    // Written before StartMatch, which asks for the next scene to be loaded.
    engine::Preferences::SetInt(CharacterBase::SPAWN_WEAPON, 1);
    StartMatch();
}

void StartPanel::OnClickNo() {
    StartMatch();
}

void StartPanel::OnClickClose() {
    if (engine::Animator* clips = animator.get(); clips != nullptr) {
        clips->Play("Disappear");
    }
    engine::Destroy(gameObject(), CLOSE_SECONDS);
}

void StartPanel::StartMatch() {
    DataManager* data = DataManager::Instance();
    LevelDataController* levels = LevelDataController::Instance();
    SceneController* scenes = SceneController::Instance();
    // Checked before anything is changed, so with a controller absent no level is selected and no
    // "Start" event is logged.
    if (data == nullptr || levels == nullptr || scenes == nullptr) {
        return;
    }
    levels->SelectMatchLevel();
    engine::Analytics::LogEvent("Start", {{"level", data->LevelLabel()}});
    scenes->LoadScene(MapSceneName(data->Level()), true, false);
}

std::string StartPanel::MapSceneName(int level) {
    if (level >= FIRST_RANDOM_LEVEL) {
        // The upper bound is left out of the draw, hence the + 1: Range(1, 16) gives 1 to 15.
        // Level 15 still gets its own arena "15"; level 16 is the first to come here.
        return std::to_string(engine::Random::Range(1, MAP_COUNT + 1));
    }
    return std::to_string(level);
}
