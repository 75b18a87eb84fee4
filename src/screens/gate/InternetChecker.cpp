/*
 * Asks for the network state once a frame from a routine that Awake starts, and switches the panel
 * on when the device is offline. Closing runs as a second routine beside it, and the two meet only
 * in the panel's active flag.
 */
#include "screens/gate/InternetChecker.h"

#include "engine/core/GameObject.h"
#include "engine/services/Device.h"
#include "engine/ui/Animator.h"

void InternetChecker::Awake() {
    if (engine::GameObject* panel = panelInternet.get(); panel != nullptr) {
        panel->SetActive(false);
    }
    hasDoneFirstLevel = false;
    StartRoutine(WatchInternet());
}

void InternetChecker::EnableCheckInternetProcess() {
    hasDoneFirstLevel = true;
}

engine::Routine InternetChecker::WatchInternet() {
    while (true) {
        // The device is asked last: before the first finished match it is not asked at all.
        engine::GameObject* panel = panelInternet.get();
        // A closing panel is still active while "Disappear" plays, so the watch leaves it alone
        // until Close switches it off.
        if (panel != nullptr && !panel->activeSelf() && hasDoneFirstLevel &&
            engine::Device::InternetReachability() == engine::NetworkReachability::NotReachable) {
            panel->SetActive(true);
        }
        co_await engine::NextFrame{};
    }
}

void InternetChecker::OnClickClose() {
    StartRoutine(Close());
}

engine::Routine InternetChecker::Close() {
    engine::GameObject* panel = panelInternet.get();
    if (panel == nullptr) {
        co_return;
    }
    if (auto* animator = panel->GetComponent<engine::Animator>(); animator != nullptr) {
        animator->Play("Disappear");
    }
    co_await engine::WaitForSecondsRealtime(CLOSE_SECONDS);
    // Still offline, the watch shows it again in the next frame.
    if (engine::GameObject* closing = panelInternet.get(); closing != nullptr) {
        // Looked up again because the panel may have been destroyed during the wait.
        closing->SetActive(false);
    }
}
