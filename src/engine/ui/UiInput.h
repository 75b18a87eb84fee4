#pragma once
// What the UI needs from the keyboard and the mouse wheel beyond the engine's pointer and
// keys: typed text, the editing keys of a text field, and wheel steps. The backends feed it
// through UiInput::Driver as the events arrive; the event system turns what arrived into the
// frame's events at the start of every frame, and text fields read them then.
//
// It also tells the backends whether a text field is being typed into: a window opens its
// text input only then (so keys pressed elsewhere stay keys), and a phone shows its on-screen
// keyboard clear of the field's area.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/Vector3.h"

namespace engine {

class UiInput {
  public:
    struct TextEvent {
        enum class Kind { Text, Backspace, Submit } kind;
        std::string text;  // UTF-8, for Text
    };

    // This frame's typing and wheel steps, in the order they happened.
    static const std::vector<TextEvent>& textEvents();
    static const std::vector<Vector2>& scrollEvents();

    // The screen area of the text field being typed into, or none.
    static std::optional<Rect> typingArea();
    // A text field says when typing into it begins (again each frame, as the field may move)
    // and ends; `field` tells the fields apart, so one that ends late cannot end another's.
    static void BeginTyping(const void* field, const Rect& area);
    static void EndTyping(const void* field);

    struct Driver {
        static void Text(std::string utf8);
        static void Backspace();
        static void Submit();
        // Wheel steps; y positive away from the player.
        static void Scroll(Vector2 steps);
        // Makes what arrived since the last call this frame's events.
        static void BeginFrame();
        static void Reset();
    };
};

}  // namespace engine
