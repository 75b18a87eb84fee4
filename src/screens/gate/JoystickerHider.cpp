/*
 * Switches the joystick's pictures between their designed opacity and zero without deactivating
 * anything, so the joystick goes on taking touches. SetUp records the pictures and their
 * opacities, connects Show and Hide to the touch events, and hides the pictures one frame later.
 */
#include "screens/gate/JoystickerHider.h"

#include <stdexcept>

#include "engine/render/VirtualJoystick.h"
#include "engine/ui/Image.h"
#include "match/flow/GameManager.h"

void JoystickerHider::Awake() {
    StartRoutine(SetUp());
}

engine::Routine JoystickerHider::SetUp() {
    imageAlphaOriginal.clear();
    imagesJoystick.clear();
    for (engine::Image* image : GetComponentsInChildren<engine::Image>(true)) {
        imagesJoystick.emplace_back(image);
        // Must be read before the first Hide: afterwards it would be zero and Show could bring
        // nothing back.
        imageAlphaOriginal[image] = image->color.a;
    }
    engine::VirtualJoystick* joystick = GetComponent<engine::VirtualJoystick>();
    if (joystick == nullptr) {
        throw std::runtime_error("the joystick hider sits on no joystick");
    }
    joystick_ = joystick;
    const engine::Ref<JoystickerHider> self(this);
    downListener_ = joystick->AddPointerDownListener([self] {
        if (self) {
            self->Show();
        }
    });
    upListener_ = joystick->AddPointerUpListener([self] {
        if (self) {
            self->Hide();
        }
    });
    joystick->Setup();
    co_await engine::NextFrame{};
    Hide();
}

void JoystickerHider::Show() {
    // Only showing depends on the state of the match. Hide has no such test, so a finger lifted
    // after play has ended still hides the pictures.
    if (!GameManager::HasInstance() || GameManager::Instance()->GameState() != GameState::Play) {
        return;
    }
    for (const engine::Ref<engine::Image>& image : imagesJoystick) {
        if (engine::Image* picture = image.get(); picture != nullptr) {
            picture->color.a = imageAlphaOriginal[picture];
        }
    }
}

void JoystickerHider::Hide() {
    for (const engine::Ref<engine::Image>& image : imagesJoystick) {
        if (engine::Image* picture = image.get(); picture != nullptr) {
            picture->color.a = 0.0f;
        }
    }
}

void JoystickerHider::OnDisable() {
    Hide();
}

// The joystick may be destroyed first; then there are no listeners left to take off.
void JoystickerHider::OnDestroy() {
    if (engine::VirtualJoystick* joystick = joystick_.get(); joystick != nullptr) {
        joystick->RemoveListener(downListener_);
        joystick->RemoveListener(upListener_);
    }
}
