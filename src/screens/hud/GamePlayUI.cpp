/*
 * Bus messages move the overlay through its stages, while a separate routine refreshes the clock
 * and the head count. Start sets the waiting stage; the end of spawning swaps the waiting panel
 * for the countdown panel, a count of zero removes the hints, and the start of the game removes
 * the countdown and the touch layer. The end of the game stops the refreshing.
 */
#include "screens/hud/GamePlayUI.h"

#include <string>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "foundation/MessageManager.h"
#include "foundation/Utils.h"
#include "match/flow/GameManager.h"

namespace {

// Used both to subscribe and to unsubscribe. A new case in Handle needs its type here too, or it
// is never reached.
constexpr ZunMessageType SUBSCRIBED[] = {ZunMessageType::OnCountDown, ZunMessageType::OnGameStart,
                                         ZunMessageType::OnCompleteSpawnCharacter,
                                         ZunMessageType::OnGameEnd};

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* target = object.get(); target != nullptr) {
        target->SetActive(active);
    }
}

void SetText(const engine::Ref<engine::Text>& label, std::string text) {
    if (engine::Text* target = label.get(); target != nullptr) {
        target->text = std::move(text);
    }
}

}  // namespace

void GamePlayUI::Show() {
    gameObject()->SetActive(true);
}

void GamePlayUI::Hide() {
    gameObject()->SetActive(false);
}

void GamePlayUI::Start() {
    // Undone in OnDestroy and not in Hide, so the overlay stays subscribed while it is hidden.
    SetSubscribed(this, SUBSCRIBED, true);
    SetActive(panelWait, true);
    SetActive(panelTutorial, true);
    SetActive(panelStart, false);
    SetActive(blockRaycast, true);
    countDownRoutine = StartRoutine(CountDown());
}

void GamePlayUI::OnDestroy() {
    SetSubscribed(this, SUBSCRIBED, false);
}

void GamePlayUI::Handle(const Message& message) {
    switch (message.type) {
        case ZunMessageType::OnCompleteSpawnCharacter:
            SetActive(panelStart, true);
            SetActive(panelWait, false);
            break;
        case ZunMessageType::OnCountDown: {
            if (!message.data || message.data->empty()) {
                throw InvalidCastError("OnCountDown arrived without its number");
            }
            const int count = message.data->front().AsInt();
            SetText(textCountDownStart, std::to_string(count));
            // Zero sets the waiting and countdown panels once more, so they are right even if the
            // message about the finished spawning has not come.
            if (count == 0) {
                SetActive(panelStart, true);
                SetActive(panelTutorial, false);
                SetActive(panelWait, false);
            }
            break;
        }
        case ZunMessageType::OnGameStart:
            SetActive(panelStart, false);
            SetActive(blockRaycast, false);
            break;
        case ZunMessageType::OnGameEnd:
            // The labels keep the last values written, so the clock stands still at the end.
            StopRoutine(countDownRoutine);
            break;
        default:
            break;
    }
}

engine::Routine GamePlayUI::CountDown() {
    while (true) {
        // Comes before the wait, so the real figures do not appear a quarter of a second late.
        UpdateClock();
        co_await engine::WaitForSeconds(CLOCK_INTERVAL);
    }
}

void GamePlayUI::UpdateClock() {
    const GameManager* match = GameManager::Instance();
    if (match == nullptr) {
        return;
    }
    SetText(textCountPlayer,
            fmt::format("{}/{}", match->charactersAlive.size(), match->MaxPlayer()));
    // The format adds no leading zero: 1 and 5 read "1:5".
    SetText(textCountDown, fmt::format("{}:{}", Utils::GetMinutes(match->TimeLeft()),
                                       Utils::GetSeconds(match->TimeLeft())));
}
