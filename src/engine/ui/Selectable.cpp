#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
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
    if (!interactable_) {
        return false;
    }
    const GameObject& object = *gameObject();
    // Asked by every element each frame. On an active object every enabled group above it is
    // live, and while no live group starts its count afresh, the element may be pressed
    // unless some forbidding group sits over it: pointers compared up the parents, with no
    // look through each parent's components. Off screen, or under a group that ignores its
    // parents, only the whole walk knows.
    if (!object.activeInHierarchy()) {
        return CanvasGroup::InteractableAt(object);
    }
    bool forbidden = false;
    for (const CanvasGroup* group : World::Current()->Components<CanvasGroup>()) {
        if (group->ignoreParentGroups) {
            return CanvasGroup::InteractableAt(object);
        }
        forbidden = forbidden ||
                    (!group->interactable && object.transform().IsChildOf(&group->transform()));
    }
    return !forbidden;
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
