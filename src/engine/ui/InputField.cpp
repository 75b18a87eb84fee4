#include "engine/ui/InputField.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Utf8.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"

namespace engine {
namespace {

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u;
}

size_t CountCharacters(std::string_view text) {
    size_t count = 0;
    for (char c : text) {
        count += IsContinuationByte(c) ? 0 : 1;
    }
    return count;
}

// The first `limit` characters of valid UTF-8 text.
std::string FirstCharacters(std::string text, size_t limit) {
    size_t seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!IsContinuationByte(text[i]) && seen++ == limit) {
            text.resize(i);
            break;
        }
    }
    return text;
}

void DropLastCharacter(std::string& text) {
    while (!text.empty()) {
        const char last = text.back();
        text.pop_back();
        if (!IsContinuationByte(last)) {
            return;
        }
    }
}

// Typed text without line breaks, tabs or other control characters.
std::string Printable(std::string_view typed) {
    std::string out;
    for (char c : typed) {
        if (static_cast<unsigned char>(c) >= 0x20u && c != 0x7F) {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace

void InputField::SetText(std::string text) {
    if (!IsValidUtf8(text)) {
        Log::Warning("Text field '{}' refuses text that is not valid UTF-8", name());
        return;
    }
    if (characterLimit > 0 && CountCharacters(text) > static_cast<size_t>(characterLimit)) {
        text = FirstCharacters(std::move(text), static_cast<size_t>(characterLimit));
    }
    if (text == text_) {
        return;
    }
    text_ = std::move(text);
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
                SetText(text_ + Printable(event.text));
                break;
            case UiInput::TextEvent::Kind::Backspace: {
                std::string shorter = text_;
                DropLastCharacter(shorter);
                SetText(std::move(shorter));
                break;
            }
            case UiInput::TextEvent::Kind::Submit:
                EndEdit();
                return;
        }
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
    if (focused_) {
        focused_ = false;
        onEndEdit.Invoke(text_);
    }
}

void InputField::OnSelect(PointerEventData&) {
    focused_ = IsInteractable();
}

void InputField::OnDeselect(PointerEventData&) {
    if (focused_) {
        focused_ = false;
        onEndEdit.Invoke(text_);
    }
}

}  // namespace engine
