/*
 * Turns pointer events and held keys into a pair of axes from -1 to 1 and draws the stick. State
 * is brought up to date once a frame by whichever comes first: the component's update, a getter or
 * the drawing, so scripts see the same values whatever order they run in. A press fixes the base,
 * drags move the handle around it, and release zeroes the pointer's part. Enabling registers the
 * stick by name and adds its screen layer; disabling must undo both, since each holds a bare
 * pointer to the object.
 */
#include "engine/render/VirtualJoystick.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Colors.h"
#include "engine/render/Painter.h"
#include "engine/render/ScreenLayers.h"

namespace engine {
namespace {

// Above the UI: the joystick is what the finger is on.
constexpr int JOYSTICK_SCREEN_LAYER = 900;

// The transparent comparison lets a string_view be looked up without building a std::string.
std::map<std::string, VirtualJoystick*, std::less<>>& Registry() {
    static std::map<std::string, VirtualJoystick*, std::less<>> registry;
    return registry;
}

float Held(KeyCode a, KeyCode b) {
    return Input::GetKey(a) || Input::GetKey(b) ? 1.0f : 0.0f;
}

}  // namespace

VirtualJoystick* VirtualJoystick::Get(std::string_view name) {
    const auto it = Registry().find(name);
    return it != Registry().end() ? it->second : nullptr;
}

float VirtualJoystick::GetHorizontalAxis(std::string_view name) {
    VirtualJoystick* joystick = Get(name);
    return joystick != nullptr ? joystick->horizontal() : 0.0f;
}

float VirtualJoystick::GetVerticalAxis(std::string_view name) {
    VirtualJoystick* joystick = Get(name);
    return joystick != nullptr ? joystick->vertical() : 0.0f;
}

float VirtualJoystick::horizontal() {
    Sync();
    return axes_.x;
}

float VirtualJoystick::vertical() {
    Sync();
    return axes_.y;
}

bool VirtualJoystick::isPressed() {
    Sync();
    return pressed_;
}

Vector2 VirtualJoystick::basePosition() {
    Sync();
    return pressed_ ? base_ : restPosition();
}

Vector2 VirtualJoystick::handlePosition() {
    Sync();
    return pressed_ ? handle_ : restPosition();
}

Vector2 VirtualJoystick::restPosition() const {
    const auto w = static_cast<float>(Screen::width());
    // With an area covering a whole 1000 by 2000 screen, the stick rests at (500, 1560).
    const auto h = static_cast<float>(Screen::height());
    // Low in its area, where a thumb rests on a phone held upright.
    return {(area.x + area.width * 0.5f) * w, (area.y + area.height * 0.78f) * h};
}

// The lower bound of one pixel keeps the divisions by this radius valid when the screen height or
// the radius is zero.
float VirtualJoystick::radiusPixels() const {
    return std::max(1.0f, radius * static_cast<float>(Screen::height()));
}

void VirtualJoystick::Setup() {
    ResetJoystick();
}

// Drops the current press without calling the up listeners.
void VirtualJoystick::ResetJoystick() {
    const bool wasPressed = pressed_;
    pressed_ = false;
    pointerAxes_ = {};
    axes_ = {};
    base_ = handle_ = restPosition();
    // A finger that is still down must lift before it can steer again.
    ignoreUntilUp_ = wasPressed || Input::GetMouseButton(0);
}

// Both listener lists draw ids from one counter, so an id names a single listener and removal can
// search both lists.
int VirtualJoystick::AddPointerDownListener(std::function<void()> listener) {
    downListeners_.emplace_back(nextListener_, std::move(listener));
    return nextListener_++;
}

int VirtualJoystick::AddPointerUpListener(std::function<void()> listener) {
    upListeners_.emplace_back(nextListener_, std::move(listener));
    return nextListener_++;
}

void VirtualJoystick::RemoveListener(int id) {
    const auto match = [id](const auto& entry) { return entry.first == id; };
    std::erase_if(downListeners_, match);
    std::erase_if(upListeners_, match);
}

void VirtualJoystick::OnEnable() {
    auto& registry = Registry();
    if (const auto it = registry.find(joystickName); it != registry.end() && it->second != this) {
        Log::Warning("A second joystick named '{}' replaces the first", joystickName);
    }
    // The newest stick takes the name. The older one keeps working and drawing, but lookups by
    // name no longer find it.
    registry[joystickName] = this;
    layer_ = ScreenLayers::Add(JOYSTICK_SCREEN_LAYER, [this](Painter& p) { Draw(p); });
    Setup();
}

void VirtualJoystick::OnDisable() {
    auto& registry = Registry();
    // Erased only if the entry is still this stick, so disabling a replaced one does not
    // unregister its successor.
    if (const auto it = registry.find(joystickName); it != registry.end() && it->second == this) {
        registry.erase(it);
    }
    ScreenLayers::Remove(layer_);
    pressed_ = false;
    pointerAxes_ = {};
    axes_ = {};
}

void VirtualJoystick::Update() {
    Sync();
}

void VirtualJoystick::Sync() {
    const long long frame = Time::frameCount();
    if (frame == syncedFrame_) {
        return;
    }
    // Marked before the events are handled: a listener that reads the stick comes back into this
    // method and must return at once instead of replaying them.
    syncedFrame_ = frame;
    // Events are taken in order, so a tap that goes down and up within one frame still raises both
    // notifications, though the axes stay at zero.
    for (const Input::PointerEvent& e : Input::pointerEvents()) {
        switch (e.kind) {
            case Input::PointerEvent::Kind::Down:
                // A press already claimed elsewhere does not start the stick. Moves and releases
                // need no such test, as they do nothing without a press or a pending release.
                if (!e.claimed) {
                    PointerDown(e.position);
                }
                break;
            case Input::PointerEvent::Kind::Move:
                PointerDrag(e.position);
                break;
            case Input::PointerEvent::Kind::Up:
                PointerUp();
                break;
        }
    }
    Vector2 keys;
    if (keyboard) {
        keys = {Held(KeyCode::Right, KeyCode::D) - Held(KeyCode::Left, KeyCode::A),
                Held(KeyCode::Up, KeyCode::W) - Held(KeyCode::Down, KeyCode::S)};
        const float length = keys.magnitude();
        // Up and right together give (1, 1), of length 1.41, which is cut to about (0.71, 0.71) so
        // diagonals are no faster. Opposite keys cancel to zero.
        if (length > 1.0f) {
            keys = keys * (1.0f / length);
        }
    }
    // Keys steer over a finger: a desktop player uses one or the other.
    axes_ = keys.x != 0.0f || keys.y != 0.0f ? keys : pointerAxes_;
}

void VirtualJoystick::PointerDown(Vector2 p) {
    if (pressed_ || ignoreUntilUp_) {
        return;
    }
    const auto w = static_cast<float>(Screen::width());
    const auto h = static_cast<float>(Screen::height());
    // The area is given in fractions of the screen and is turned into pixels here, so it follows a
    // change of screen size.
    const Rect px{area.x * w, area.y * h, area.width * w, area.height * h};
    if (p.x < px.x || p.x > px.x + px.width || p.y < px.y || p.y > px.y + px.height) {
        return;
    }
    pressed_ = true;
    // The base appears under the finger, wherever in the area it lands, so a press by itself
    // steers nowhere.
    base_ = handle_ = p;
    pointerAxes_ = {};
    // Raised after the state is set, so listeners see the press. The public axes still hold their
    // previous values until the whole frame's events are done.
    Raise(true);
}

void VirtualJoystick::PointerDrag(Vector2 p) {
    if (!pressed_) {
        return;
    }
    const float reach = radiusPixels();
    Vector2 offset = p - base_;
    const float length = offset.magnitude();
    // Beyond the radius the handle keeps its direction and stops at the rim: with a reach of 100,
    // an offset of (300, 400) becomes (60, 80).
    if (length > reach) {
        offset = offset * (reach / length);
    }
    handle_ = base_ + offset;
    // Screen y grows downward; the joystick's up is positive.
    pointerAxes_ = {offset.x / reach, -offset.y / reach};
}

void VirtualJoystick::PointerUp() {
    // This release belongs to a finger that was down at the reset. It is swallowed without calling
    // listeners, and the next press counts again.
    if (ignoreUntilUp_) {
        ignoreUntilUp_ = false;
        return;
    }
    if (!pressed_) {
        return;
    }
    pressed_ = false;
    pointerAxes_ = {};
    handle_ = base_;
    Raise(false);
}

void VirtualJoystick::Raise(bool down) {
    // Listeners may add or remove listeners; call a copy.
    const auto listeners = down ? downListeners_ : upListeners_;
    for (const auto& [id, listener] : listeners) {
        listener();
    }
}

void VirtualJoystick::Draw(Painter& painter) {
    // Brings the state up to date in case nothing has read the stick yet this frame.
    Sync();
    if (!visible || (!pressed_ && !showAtRest)) {
        return;
    }
    const Vector2 base = pressed_ ? base_ : restPosition();
    const Vector2 handle = pressed_ ? handle_ : base;
    const float r = radiusPixels();
    if (baseColor.a > 0.0f) {
        painter.FillCircle(base, r * 1.15f, baseColor);
        // The rim reuses the base colour at double its alpha, so it stands out from the disc, and
        // is at least two pixels wide on small screens.
        painter.StrokeCircle(base, r * 1.15f, Faded(WithAlpha(baseColor, 1.0f), baseColor.a * 2.0f),
                             std::max(2.0f, r * 0.05f));
    }
    if (handleColor.a > 0.0f) {
        painter.FillCircle(handle, r * 0.48f, handleColor);
    }
}

}  // namespace engine
