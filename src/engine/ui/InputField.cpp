/*
 * Keeps a field's stored string, its visible copy and its focus state in step. Selection starts
 * the editing; while focused, Update feeds the frame's text events through SetText, which cleans,
 * stores, refreshes and notifies in that order. Submit, loss of interactability, disabling and
 * deselection lead to StopEditing, where focused_ keeps the editing from ending twice.
 */
#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TypedText.h"
#include "engine/ui/UiInput.h"

namespace engine {

void InputField::SetText(std::string_view text) {
    std::string cleaned =
        CleanTypedText(text, characterLimit > 0 ? static_cast<size_t>(characterLimit) : 0);
    // Text that cleans to the stored string stops here, so a handler that sets the same text again
    // does not loop.
    if (cleaned == text_) {
        return;
    }
    text_ = std::move(cleaned);
    Refresh();
    onValueChanged.Invoke(text_);
}

void InputField::Refresh() const {
    if (Text* shown = textComponent.get(); shown != nullptr) {
        shown->text = text_;
    }
    if (Graphic* hint = placeholder.get(); hint != nullptr) {
        hint->gameObject()->SetActive(text_.empty());
    }
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    Refresh();
}

void InputField::Update() {
    if (!focused_) {
        return;
    }
    if (!IsInteractable()) {
        EndEdit();
        return;
    }
    for (const UiInput::TextEvent& event : UiInput::textEvents()) {
        switch (event.kind) {
            case UiInput::TextEvent::Kind::Text:
                // The joined string goes through SetText, so the limit counts old and new
                // characters together.
                SetText(text_ + CleanTypedText(event.text));
                break;
            case UiInput::TextEvent::Kind::Backspace: {
                std::string shorter = text_;
                DropLastCharacter(shorter);
                SetText(shorter);
                break;
            }
            case UiInput::TextEvent::Kind::Submit:
                EndEdit();
                // Events queued after a submit are not read, and the caret is not turned on again.
                return;
        }
        caretStart_ = Time::unscaledTime();
    }
    ShowEditing();
}

void InputField::ShowEditing() const {
    if (const auto* area = GetComponent<RectTransform>(); area != nullptr) {
        UiInput::BeginTyping(this, area->ScreenRect());
    }
    if (Text* shown = textComponent.get(); shown != nullptr) {
        // Example: 0.6 s after a keystroke the phase is 0.6, past 0.53, so the caret hides; at 1.2
        // s it has wrapped to 0.14 and shows.
        const float phase =
            std::fmod(Time::unscaledTime() - caretStart_, 2.0f * CARET_BLINK_SECONDS);
        shown->caret = phase < CARET_BLINK_SECONDS;
    }
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    EndEdit();
}

void InputField::EndEdit() {
    EventSystem* events = EventSystem::current();
    if (events != nullptr && events->currentSelectedGameObject() == gameObject()) {
        events->SetSelectedGameObject(nullptr);  // deselects, which ends the editing
    }
    // A disabled field hears no deselection, so it ends the editing itself.
    StopEditing();
}

void InputField::StopEditing() {
    if (!focused_) {
        return;
    }
    // Cleared before the handlers run, so a nested or second call returns at the guard and
    // onEndEdit fires once.
    focused_ = false;
    UiInput::EndTyping(this);
    if (Text* shown = textComponent.get(); shown != nullptr) {
        shown->caret = false;
    }
    onEndEdit.Invoke(text_);
}

void InputField::OnSelect(PointerEventData&) {
    focused_ = IsInteractable();
    if (focused_) {
        caretStart_ = Time::unscaledTime();
        ShowEditing();
    }
}

void InputField::OnDeselect(PointerEventData&) {
    StopEditing();
}

}  // namespace engine
