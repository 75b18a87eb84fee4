#pragma once
// A one-line text field. A press on it gives it the keyboard focus; typed text is appended
// (up to `characterLimit` characters, 0 for no limit), backspace takes the last character
// away, and Enter or a press elsewhere ends the editing. Its text component shows the text;
// the placeholder shows while the text is empty.

#include <string>

#include "engine/core/UiEvent.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Text;

class InputField : public Selectable, public ISelectHandler, public IDeselectHandler {
  public:
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    int characterLimit = 0;
    UiEvent<const std::string&> onValueChanged;
    // When the editing ends, with the text as it stands.
    UiEvent<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    // Cut to the character limit; tells onValueChanged if it changed.
    void SetText(std::string text);
    bool isFocused() const { return focused_; }

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnSelect(PointerEventData& data) override;
    void OnDeselect(PointerEventData& data) override;

  private:
    void Refresh() const;
    void EndEdit();

    std::string text_;
    bool focused_ = false;
};

}  // namespace engine
