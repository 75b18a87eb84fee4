#pragma once
// The revive offer at the player's first death. The arena stands still (the match controller
// stopped game time) while five seconds count down in real time; a rewarded video brings the
// player back, otherwise the player has lost. Closing the panel lets the arena run again.
//
// Ad networks do not all report a watched video the same way: some report its close before
// its reward. A close without a reward is therefore held for CLOSE_GRACE_SECONDS of real time
// before it counts as a declined video, so a video that pays out always revives, whichever of
// the two calls comes first.

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "match/flow/MatchScreens.h"

namespace engine {
class Animator;
class Text;
}  // namespace engine

class RevivePanel : public engine::Component, public IReviveScreen {
  public:
    static constexpr int COUNT_DOWN_FROM = 5;
    static constexpr float CLOSE_GRACE_SECONDS = 0.5f;
    static constexpr float DISAPPEAR_SECONDS = 0.25f;

    // --- scene settings
    engine::Ref<engine::Text> textCountDown;
    // Plays "Appear" and "Disappear" (on real time: the arena is paused meanwhile).
    engine::Ref<engine::Animator> animator;

    // What happens when the player does not come back; may be none.
    std::function<void()> onCloseWithoutRevive;
    // The video of this offer has paid out.
    bool hasWatchedAds = false;

    void Show(std::function<void()> onCloseWithoutRevive) override;
    void Hide() override;

    // The "Revive" button.
    void OnClickRevive();
    // The video's reward and close, as the ad network reports them.
    void OnWatchAdsCompleted();
    void OnCloseAds();

  private:
    engine::Routine CountDown();
    engine::Routine HoldClose();
    engine::Routine Closing();
    // The offer ends without a revive: at most once per offer.
    void CloseWithoutRevive();

    engine::RoutineHandle countDown_;
    engine::RoutineHandle heldClose_;
    // The offer has had its answer (a revive or a loss); later calls change nothing.
    bool answered_ = false;
};
