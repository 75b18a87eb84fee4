#pragma once
// What the UI needs from the keyboard and the mouse wheel beyond the engine's pointer and
// keys: typed text, the editing keys of a text field, and wheel steps. The backends feed it
// through UiInput::Driver as the events arrive; the event system turns what arrived into the
// frame's events at the start of every frame, and text fields read them then.

#include <string>
#include <vector>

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
