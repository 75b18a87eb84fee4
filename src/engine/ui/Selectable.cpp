#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Selectable::SetInteractable(bool value) {
    if (interactable_ != value) {
        interactable_ = value;
        UpdateVisual();
    }
}

bool Selectable::IsInteractable() const {
    return interactable_ && CanvasGroup::InteractableAt(*gameObject());
}

Selectable::State Selectable::currentState() const {
    if (!IsInteractable()) {
        return State::Disabled;
    }
    if (pointerDown_) {
        return State::Pressed;
    }
    return pointerInside_ ? State::Highlighted : State::Normal;
}

void Selectable::Awake() {
    if (!targetGraphic) {
        targetGraphic = GetComponent<Graphic>();
    }
}

void Selectable::OnEnable() {
    UpdateVisual();
}

void Selectable::LateUpdate() {
    // Once a frame rather than on every change: a canvas group above can switch the element
    // off without telling it.
    UpdateVisual();
}

void Selectable::OnDisable() {
    pointerInside_ = false;
    pointerDown_ = false;
    if (Graphic* graphic = targetGraphic.get(); graphic != nullptr) {
        graphic->tint = Color::white();
    }
}

void Selectable::UpdateVisual() const {
    Graphic* graphic = targetGraphic.get();
    if (graphic == nullptr) {
        return;
    }
    if (transition == Transition::None) {
        graphic->tint = Color::white();
        return;
    }
    switch (currentState()) {
        case State::Normal:
            graphic->tint = colors.normalColor;
            break;
        case State::Highlighted:
            graphic->tint = colors.highlightedColor;
            break;
        case State::Pressed:
            graphic->tint = colors.pressedColor;
            break;
        case State::Disabled:
            graphic->tint = colors.disabledColor;
            break;
    }
}

void Selectable::OnPointerDown(PointerEventData&) {
    pointerDown_ = true;
}

void Selectable::OnPointerUp(PointerEventData&) {
    pointerDown_ = false;
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
}

}  // namespace engine
