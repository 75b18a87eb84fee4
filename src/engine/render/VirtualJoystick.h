#pragma once
// The on-screen joystick. A finger (or the mouse) that goes down inside its area places the
// joystick's base there; dragging moves the handle up to `radius` away, and the offset gives
// the two axes in −1..1 (right and up are positive). Lifting the finger puts it back at rest.
// A press the UI claimed (a button over the joystick's area) is the button's, not the joystick's.
// The arrow keys and WASD drive the same axes on a desktop.
//
// The game finds it by name ("PlayerController" in the match) and reads its axes in the
// physics step; each frame's pointer events are taken in before the first read, so the axes
// the physics sees are this frame's. Pointer-down and pointer-up listeners hear when a finger
// starts or stops steering (the match uses them to show and hide the joystick).
//
//     float h = VirtualJoystick::GetHorizontalAxis("PlayerController");

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

namespace engine {

class Painter;

class VirtualJoystick : public Component {
  public:
    static constexpr const char* DEFAULT_NAME = "PlayerController";

    std::string joystickName = DEFAULT_NAME;
    Rect area{0.0f, 0.0f, 1.0f, 1.0f};  // where a finger may land, in screen fractions
    float radius = 0.085f;              // handle travel, as a fraction of the screen height
    // Drawn at all; with `showAtRest` also while no finger is down (at the rest position).
    bool visible = true;
    bool showAtRest = false;
    Color baseColor{1.0f, 1.0f, 1.0f, 0.22f};
    Color handleColor{1.0f, 1.0f, 1.0f, 0.65f};
    bool keyboard = true;

    // The joystick registered under `name`, or none.
    static VirtualJoystick* Get(std::string_view name);
    // Its axes; 0 when no joystick has that name.
    static float GetHorizontalAxis(std::string_view name);
    static float GetVerticalAxis(std::string_view name);

    float horizontal();
    float vertical();
    bool isPressed();
    Vector2 basePosition();
    Vector2 handlePosition();
    // Where the joystick rests when no finger is down (screen pixels), and its reach there.
    Vector2 restPosition() const;
    float radiusPixels() const;

    // The set-up step: puts the joystick at rest for the current screen.
    void Setup();
    // Back to rest: no finger, both axes 0 (a finger still down is ignored until lifted).
    void ResetJoystick();

    int AddPointerDownListener(std::function<void()> listener);
    int AddPointerUpListener(std::function<void()> listener);
    void RemoveListener(int id);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void Sync();
    void PointerDown(Vector2 p);
    void PointerDrag(Vector2 p);
    void PointerUp();
    void Raise(bool down);
    void Draw(Painter& painter);

    bool pressed_ = false;
    bool ignoreUntilUp_ = false;
    Vector2 base_;
    Vector2 handle_;
    Vector2 pointerAxes_;
    Vector2 axes_;
    long long syncedFrame_ = -1;
    std::vector<std::pair<int, std::function<void()>>> downListeners_;
    std::vector<std::pair<int, std::function<void()>>> upListeners_;
    int nextListener_ = 1;
    int layer_ = 0;
};

}  // namespace engine
