/*
 * Gives a button its press feedback: it can shrink and change material while held, and it locks
 * for a second after a click. Awake checks the set-up and finds the button, then Start runs Wire,
 * which hooks the handlers into the object's EventTrigger. The handlers ask Reacts first, so a
 * button that is not interactable shows no change. Under a ScrollRect, drags and scrolling are
 * also passed on to the list.
 */
#include "screens/effects/ButtonEffect.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/ScrollRect.h"

using engine::EventTrigger;
using engine::EventTriggerType;
using engine::PointerEventData;

namespace {

constexpr float TRIGGER_WAIT_SECONDS = 0.1f;
constexpr float CLICK_LOCK_SECONDS = 1.0f;

std::string WhereItHappened(const engine::GameObject& object) {
    return "\n Exception occurs in: " + object.name();
}

}  // namespace

void ButtonEffect::Awake() {
    image = GetComponent<engine::Image>();
    // Clearing the flag when the image or the materials are lacking is what lets the handlers use
    // effects[0] and effects[1] without checking the size.
    if (!image && hasCustomMaterial) {
        hasCustomMaterial = false;
        engine::Log::Error(
            "THIS SCRIPT MUST BE ADD TO AN OBJECT WITH AN IMAGE TO USE "
            "CUSTOMATERIAL. {}",
            WhereItHappened(*gameObject()));
    } else if (hasCustomMaterial && effects.size() < 2) {
        hasCustomMaterial = false;
        engine::Log::Error("MUST FILL effects WITH AT LEAST 2 MATERIAL TO USE CUSTOMATERIAL. {}",
                           WhereItHappened(*gameObject()));
    }
    button = GetComponent<engine::Button>();
    // A button on the object itself comes first; the parents are searched only when there is none.
    if (!button) {
        button = GetComponentInParent<engine::Button>();
    }
    if (!button) {
        SetEnabled(false);
        engine::Log::Error("THIS SCRIPT MUST BE ADD TO A BUTTON OR A CHILD OF A BUTTON. {}",
                           WhereItHappened(*gameObject()));
        return;
    }
    // On a child of the button the button's own look is left alone.
    if (hasCustomMaterial && button->gameObject() == gameObject()) {
        button->transition = engine::Selectable::Transition::None;
    }
}

void ButtonEffect::Start() {
    // A component that switched itself off at set-up never gets here, which is where its
    // wiring would stop.
    StartRoutine(Wire());
}

engine::Routine ButtonEffect::Wire() {
    EventTrigger* trigger = GetComponent<EventTrigger>();
    if (trigger == nullptr) {
        trigger = gameObject()->AddComponent<EventTrigger>();
        const std::string remark = gameObject()->name() +
                                   " has no EventTrigger component but still has ButtonEffect "
                                   "and still works";
        engine::Log::Info("{}", remark);
        engine::Log::Warning("{}", remark);
        // The trigger can disappear during the wait, so it is held by reference and looked up
        // again afterwards instead of keeping the plain pointer.
        engine::Ref<EventTrigger> added(trigger);
        co_await engine::WaitForSecondsRealtime(TRIGGER_WAIT_SECONDS);
        trigger = added.get();
        if (trigger == nullptr) {
            co_return;
        }
    }
    // The trigger may outlive this component; the entries then do nothing.
    engine::Ref<ButtonEffect> self(this);
    // Wraps a member function as a trigger callback that looks the component up at each event.
    auto to = [self](void (ButtonEffect::*handler)(PointerEventData&)) {
        return [self, handler](PointerEventData& data) {
            if (ButtonEffect* effect = self.get(); effect != nullptr) {
                (effect->*handler)(data);
            }
        };
    };
    trigger->triggers.push_back({EventTriggerType::PointerExit, to(&ButtonEffect::ButtonExit)});
    trigger->triggers.push_back({EventTriggerType::PointerDown, to(&ButtonEffect::ButtonDown)});
    trigger->triggers.push_back({EventTriggerType::PointerClick, to(&ButtonEffect::ButtonPress)});
    trigger->triggers.push_back({EventTriggerType::PointerUp, to(&ButtonEffect::ButtonUp)});

    // The search starts at the parent, so a ScrollRect on this very object is not taken for the
    // list. An object without a parent, or without a list above it, needs no forwarding and the
    // wiring ends.
    engine::GameObject* above = gameObject()->parent();
    engine::Ref<engine::ScrollRect> list =
        above != nullptr ? above->GetComponentInParent<engine::ScrollRect>() : nullptr;
    if (!list) {
        co_return;
    }
    // The trigger takes every drag on the button; the list gets them unchanged.
    auto pass = [list](void (engine::ScrollRect::*handler)(PointerEventData&)) {
        return [list, handler](PointerEventData& data) {
            if (engine::ScrollRect* scroll = list.get(); scroll != nullptr) {
                (scroll->*handler)(data);
            }
        };
    };
    trigger->triggers.push_back(
        {EventTriggerType::BeginDrag, pass(&engine::ScrollRect::OnBeginDrag)});
    trigger->triggers.push_back({EventTriggerType::Drag, pass(&engine::ScrollRect::OnDrag)});
    trigger->triggers.push_back({EventTriggerType::EndDrag, pass(&engine::ScrollRect::OnEndDrag)});
    trigger->triggers.push_back({EventTriggerType::InitializePotentialDrag,
                                 pass(&engine::ScrollRect::OnInitializePotentialDrag)});
    trigger->triggers.push_back({EventTriggerType::Scroll, pass(&engine::ScrollRect::OnScroll)});
}

// A missing button counts as not reacting. isEnable_ turns the effect off without touching the
// button itself.
bool ButtonEffect::Reacts() const {
    const engine::Button* target = button.get();
    return target != nullptr && target->interactable() && isEnable_;
}

void ButtonEffect::ButtonDown(PointerEventData&) {
    if (!Reacts()) {
        return;
    }
    if (shouldShrink) {
        // The ratio replaces the scale and is not multiplied into it, so pressing twice does not
        // shrink the object further.
        transform().SetLocalScale(shrinkRatio);
    }
    if (hasCustomMaterial && image) {
        image->material = effects[1];
    }
}

// Shared by pointer up and pointer exit, so dragging off the button restores it as well. The scale
// goes back to exactly one, not to a remembered value, which makes 1 the resting scale of the
// object. An exit without a press before it passes through here too.
void ButtonEffect::Release() {
    if (!Reacts()) {
        return;
    }
    transform().SetLocalScale(engine::Vector3::one());
    if (hasCustomMaterial && image) {
        image->material = effects[0];
    }
}

void ButtonEffect::ButtonUp(PointerEventData&) {
    Release();
}

void ButtonEffect::ButtonExit(PointerEventData&) {
    Release();
}

// The lock starts only while the object is still active in the scene. During the lock Reacts is
// false, so further clicks do not start a second one.
void ButtonEffect::ButtonPress(PointerEventData&) {
    if (Reacts() && gameObject()->activeInHierarchy()) {
        StartRoutine(ClickLock());
    }
}

engine::Routine ButtonEffect::ClickLock() {
    // The click itself is delivered first; only then does the button lock.
    co_await engine::WaitForEndOfFrame();
    if (engine::Button* target = button.get(); target != nullptr) {
        target->SetInteractable(false);
    }
    // Real time is used, so the lock also ends after one second when game time is slowed or
    // stopped. The button is looked up again afterwards, since it may be gone by then.
    co_await engine::WaitForSecondsRealtime(CLICK_LOCK_SECONDS);
    if (engine::Button* target = button.get(); target != nullptr) {
        target->SetInteractable(true);
    }
}

void ButtonEffect::OnDisable() {
    // A lock cut short by the deactivation must not leave the button dead.
    if (engine::Button* target = button.get(); target != nullptr) {
        // This runs whether or not a lock was pending. The null check covers an object for which
        // Awake found no button.
        target->SetInteractable(true);
    }
}
