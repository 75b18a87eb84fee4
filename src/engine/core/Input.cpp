/*
 * Holds one process-wide input state that the Driver functions write and the Input and Screen
 * getters read. BeginFrame has to run before a frame's events are fed: run after them, it would
 * wipe them before a component could read them. Pointer calls both update the flags and append to
 * the event list, so polling and event reading see the same input.
 */
#include "engine/core/Input.h"

#include <array>

namespace engine {
namespace {

struct InputState {
    bool held = false;
    bool down = false;
    bool up = false;
    Vector2 position;
    std::vector<Input::PointerEvent> events;
    // Count, the last enumerator, gives the size (10 slots) and is not itself a valid index.
    std::array<bool, static_cast<size_t>(KeyCode::Count)> keys{};
    std::array<bool, static_cast<size_t>(KeyCode::Count)> keysDown{};
    std::array<bool, static_cast<size_t>(KeyCode::Count)> keysUp{};
    int screenWidth = 540;
    int screenHeight = 960;
};

InputState& State() {
    static InputState state;
    return state;
}

size_t Index(KeyCode key) {
    return static_cast<size_t>(key);
}

}  // namespace

// Only the primary button is tracked: the game is played with one finger.
bool Input::GetMouseButtonDown(int button) {
    return button == 0 && State().down;
}
bool Input::GetMouseButton(int button) {
    return button == 0 && State().held;
}
bool Input::GetMouseButtonUp(int button) {
    return button == 0 && State().up;
}
Vector2 Input::mousePosition() {
    return State().position;
}
bool Input::GetKey(KeyCode key) {
    return State().keys[Index(key)];
}
bool Input::GetKeyDown(KeyCode key) {
    return State().keysDown[Index(key)];
}
bool Input::GetKeyUp(KeyCode key) {
    return State().keysUp[Index(key)];
}
const std::vector<Input::PointerEvent>& Input::pointerEvents() {
    return State().events;
}
void Input::ClaimPointerEvent(size_t index) {
    // An index past the end is ignored. The mark sits on the event and goes with it at the next
    // BeginFrame or Reset.
    std::vector<PointerEvent>& events = State().events;
    if (index < events.size()) {
        events[index].claimed = true;
    }
}

void Input::Driver::Reset() {
    // A fresh state would bring back 540 by 960, so the current size is carried across.
    const int w = State().screenWidth;
    const int h = State().screenHeight;
    State() = InputState{};
    State().screenWidth = w;
    State().screenHeight = h;
}

void Input::Driver::BeginFrame() {
    InputState& s = State();
    s.down = false;
    s.up = false;
    s.events.clear();
    s.keysDown.fill(false);
    s.keysUp.fill(false);
}

void Input::Driver::PointerDown(Vector2 position) {
    InputState& s = State();
    s.position = position;
    s.held = true;
    s.down = true;
    s.events.push_back({PointerEvent::Kind::Down, position});
}

void Input::Driver::PointerMove(Vector2 position) {
    InputState& s = State();
    s.position = position;
    s.events.push_back({PointerEvent::Kind::Move, position});
}

void Input::Driver::PointerUp(Vector2 position) {
    InputState& s = State();
    s.position = position;
    // A press and release fed in one frame leave down and up both true and held false, so a quick
    // tap still shows in GetMouseButtonDown.
    s.held = false;
    s.up = true;
    s.events.push_back({PointerEvent::Kind::Up, position});
}

void Input::Driver::KeyDown(KeyCode key) {
    InputState& s = State();
    // Repeated calls for a key already held do not count as new presses until KeyUp releases it.
    if (!s.keys[Index(key)]) {
        s.keysDown[Index(key)] = true;
    }
    s.keys[Index(key)] = true;
}

void Input::Driver::KeyUp(KeyCode key) {
    InputState& s = State();
    s.keys[Index(key)] = false;
    s.keysUp[Index(key)] = true;
}

int Screen::width() {
    return State().screenWidth;
}
int Screen::height() {
    return State().screenHeight;
}
void Screen::SetSize(int width, int height) {
    State().screenWidth = width;
    State().screenHeight = height;
}

}  // namespace engine
