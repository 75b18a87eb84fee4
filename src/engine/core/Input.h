#pragma once
// The player's input as components read it in a frame: the primary pointer (mouse or the first
// finger) and a few keys. Positions are screen pixels from the top-left corner. The backends
// feed events through Input::Driver before each frame; "down" and "up" last exactly one frame.
// The UI reads the frame's pointer events first and marks the presses it takes as claimed.

#include <vector>

#include "engine/core/Vector3.h"

namespace engine {

enum class KeyCode { Left, Right, Up, Down, W, A, S, D, Space, Escape, Count };

class Input {
  public:
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mousePosition();

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);

    // The events of the frame being prepared, in the order they happened.
    struct PointerEvent {
        enum class Kind { Down, Move, Up } kind;
        Vector2 position;
        // A press that something on screen a player presses (a button, a list, a text field)
        // took for its own: what steers the game under it leaves that press alone.
        bool claimed = false;
    };
    static const std::vector<PointerEvent>& pointerEvents();
    // The UI takes the `index`-th event of this frame; the world's input reads it after.
    static void ClaimPointerEvent(size_t index);

    struct Driver {
        static void Reset();
        // Clears this frame's down/up flags and events; held state stays.
        static void BeginFrame();
        static void PointerDown(Vector2 position);
        static void PointerMove(Vector2 position);
        static void PointerUp(Vector2 position);
        static void KeyDown(KeyCode key);
        static void KeyUp(KeyCode key);
    };
};

// The size of the game's screen in pixels (the window, or the virtual screen headless).
class Screen {
  public:
    static int width();
    static int height();
    static void SetSize(int width, int height);
};

}  // namespace engine
