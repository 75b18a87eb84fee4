/*
 * Runs one revive offer per Show, which ends in a revive or without one. The countdown, a paid
 * video and a video closed without pay can all end it, in any order; answered_ lets the first one
 * through and turns the others away. Either ending goes through Closing, which resumes the match
 * and fades the panel.
 */
#include "screens/revive/RevivePanel.h"

#include <string>

#include "ads/AdsController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Text.h"
#include "match/flow/GameManager.h"
#include "match/sound/AudioManager.h"

namespace {

constexpr const char* REVIVE_ADS_NAME = "Revive";

}  // namespace

// Clears the last offer's answer and replaces its callback, so the same panel can be shown again.
void RevivePanel::Show(std::function<void()> onClose) {
    onCloseWithoutRevive = std::move(onClose);
    hasWatchedAds = false;
    answered_ = false;
    gameObject()->SetActive(true);
    if (engine::Animator* clips = animator.get(); clips != nullptr) {
        clips->Play("Appear");
    }
    countDown_ = StartRoutine(CountDown());
}

void RevivePanel::Hide() {
    gameObject()->SetActive(false);
}

engine::Routine RevivePanel::CountDown() {
    int timer = COUNT_DOWN_FROM;
    if (engine::Text* label = textCountDown.get(); label != nullptr) {
        label->text = std::to_string(timer);
    }
    // Shows each number for a second, with a sound at every change, and holds the 0 for another
    // half second. Counting from 5 would take 5.5 seconds.
    while (timer > 0) {
        co_await engine::WaitForSecondsRealtime(1.0f);
        --timer;
        if (engine::Text* label = textCountDown.get(); label != nullptr) {
            label->text = std::to_string(timer);
        }
        if (AudioManager* audio = AudioManager::Instance(); audio != nullptr) {
            audio->PlayerAudio(AudioType::CountDown, false);
        }
    }
    co_await engine::WaitForSecondsRealtime(0.5f);
    CloseWithoutRevive();
}

void RevivePanel::OnClickRevive() {
    if (answered_) {
        return;
    }
    AdsController* ads = AdsController::Instance();
    if (ads == nullptr) {
        return;
    }
    // The network may answer after this panel, or its scene, has gone.
    const engine::Ref<RevivePanel> self(this);
    // The first callback is the reward, the second the closing of the video. The countdown is not
    // stopped here, so it may end the offer before either arrives.
    ads->ShowVideoReward(
        [self] {
            if (self) {
                self->OnWatchAdsCompleted();
            }
        },
        [self] {
            if (self) {
                self->OnCloseAds();
            }
        });
}

void RevivePanel::OnWatchAdsCompleted() {
    if (answered_) {
        engine::Log::Warning("A revive video paid out after the offer had ended; it is ignored");
        return;
    }
    answered_ = true;
    if (AdsController* ads = AdsController::Instance(); ads != nullptr) {
        ads->OnWatchAdsCompleted(REVIVE_ADS_NAME, AdUnit::rewardVideo);
    }
    if (GameManager* match = GameManager::Instance(); match != nullptr) {
        match->RevivePlayer();
    }
    // The answer already blocks a second ending, but a countdown left running would go on changing
    // the number and playing its sound.
    StopRoutine(countDown_);
    StopRoutine(heldClose_);
    hasWatchedAds = true;
    StartRoutine(Closing());
}

void RevivePanel::OnCloseAds() {
    // A repeated close report must not start a second wait.
    if (hasWatchedAds || answered_ || heldClose_.IsRunning()) {
        return;
    }
    heldClose_ = StartRoutine(HoldClose());
}

engine::Routine RevivePanel::HoldClose() {
    // Gives a reward reported shortly after the close time to win: OnWatchAdsCompleted then stops
    // this routine.
    co_await engine::WaitForSecondsRealtime(CLOSE_GRACE_SECONDS);
    CloseWithoutRevive();
}

void RevivePanel::CloseWithoutRevive() {
    if (answered_) {
        return;
    }
    answered_ = true;
    // Either routine may have led here; this ends the other one as well.
    StopRoutine(countDown_);
    StopRoutine(heldClose_);
    StartRoutine(Closing());
    // The callback may be empty, in which case the offer just closes.
    if (onCloseWithoutRevive) {
        onCloseWithoutRevive();
    }
}

engine::Routine RevivePanel::Closing() {
    // The match resumes as the fade begins, not after it.
    if (GameManager* match = GameManager::Instance(); match != nullptr) {
        match->ResumeGame();
    }
    if (engine::Animator* clips = animator.get(); clips != nullptr) {
        clips->Play("Disappear");
    }
    co_await engine::WaitForSecondsRealtime(DISAPPEAR_SECONDS);
    gameObject()->SetActive(false);
}
