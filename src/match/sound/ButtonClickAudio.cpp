/*
 * Start hooks a listener onto the button beside this component, and OnDestroy takes it off again.
 */
#include "match/sound/ButtonClickAudio.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "match/sound/AudioManager.h"

void ButtonClickAudio::Start() {
    engine::Button* button = GetComponent<engine::Button>();
    if (button == nullptr) {
        engine::Log::Warning("ButtonClickAudio on '{}' has no button to sound", name());
        return;
    }
    button_ = button;
    // The manager is looked up at each click, not kept, so without one the click is merely silent.
    handler_ = button->onClick.AddListener([] {
        if (AudioManager* audio = AudioManager::Instance(); audio != nullptr) {
            audio->PlayerAudio(AudioType::Click, false);
        }
    });
}

void ButtonClickAudio::OnDestroy() {
    // Empty if Start found no button.
    if (engine::Button* button = button_.get(); button != nullptr) {
        button->onClick.RemoveListener(handler_);
    }
}
