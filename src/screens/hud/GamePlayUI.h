#pragma once
// The match overlay. Before play: a waiting panel while the characters appear, how-to-play
// hints, then the start countdown, with a layer that keeps touches off the arena. During
// play: the match clock and how many characters are still in it out of how many started.
// It follows the match controller's announcements on the bus and reads its clock and head
// count; the controller shows it at its set-up.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "foundation/Message.h"
#include "match/flow/MatchScreens.h"

namespace engine {
class Text;
}

class GamePlayUI : public engine::Component, public IMessageHandle, public IGamePlayScreen {
  public:
    static constexpr float CLOCK_INTERVAL = 0.25f;

    // --- scene settings
    // Full-screen, takes the touches meant for the arena until play begins.
    engine::Ref<engine::GameObject> blockRaycast;
    engine::Ref<engine::GameObject> panelWait;
    engine::Ref<engine::GameObject> panelStart;
    engine::Ref<engine::GameObject> panelTutorial;
    engine::Ref<engine::Text> textCountDownStart;
    engine::Ref<engine::Text> textCountPlayer;
    engine::Ref<engine::Text> textCountDown;

    engine::RoutineHandle countDownRoutine;

    void Show() override;
    void Hide() override;
    void Handle(const Message& message) override;

    void Start() override;
    void OnDestroy() override;

  private:
    engine::Routine CountDown();
    void UpdateClock();
};
