#pragma once
// A one-line text field, as a person expects on a phone and a desktop. A tap on it gives it
// the keyboard focus (and the platform opens its text input); typed text is appended, cleaned
// of control characters and broken UTF-8 (engine/ui/TypedText.h), up to `characterLimit`
// characters (0 for no limit); backspace takes the last whole character away; Enter or a tap
// elsewhere ends the editing. While focused, a caret blinks after the text; each keystroke
// shows it at once. Its text component shows the text; the placeholder shows while the text
// is empty.

#include <string>

#include "engine/core/UiEvent.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Text;

class InputField : public Selectable, public ISelectHandler, public IDeselectHandler {
  public:
    // Seconds of real time the caret shows, then hides, in turn.
    static constexpr float CARET_BLINK_SECONDS = 0.53f;

    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    int characterLimit = 0;
    UiEvent<const std::string&> onValueChanged;
    // When the editing ends, with the text as it stands.
    UiEvent<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    // Cleaned and cut to the character limit; tells onValueChanged if it changed.
    void SetText(std::string_view text);
    bool isFocused() const { return focused_; }

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnSelect(PointerEventData& data) override;
    void OnDeselect(PointerEventData& data) override;

  private:
    void Refresh() const;
    void EndEdit();
    void StopEditing();
    // Tells the platform where typing goes and blinks the caret.
    void ShowEditing() const;

    std::string text_;
    bool focused_ = false;
    float caretStart_ = 0.0f;  // real time the caret last came on
};

}  // namespace engine
