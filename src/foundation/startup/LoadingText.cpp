/*
 * Cycles the caption in an endless routine, started once the text has been looked up.
 */
#include "foundation/startup/LoadingText.h"

#include <string>

namespace {

constexpr float STEP_SECONDS = 0.25f;
constexpr int DOT_STATES = 4;

}  // namespace

void LoadingText::Start() {
    text = GetComponent<engine::Text>();
    StartRoutine(Animate());
}

engine::Routine LoadingText::Animate() {
    // The remainder takes 3 back to 0, so the dots never exceed three.
    for (int dots = 0;; dots = (dots + 1) % DOT_STATES) {
        if (engine::Text* shown = text.get(); shown != nullptr) {
            shown->text = "Loading" + std::string(static_cast<size_t>(dots), '.');
        }
        co_await engine::WaitForSecondsRealtime(STEP_SECONDS);
    }
}
