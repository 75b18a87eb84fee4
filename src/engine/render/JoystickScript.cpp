#include "engine/render/JoystickScript.h"

#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/VirtualJoystick.h"
#include "engine/script/Script.h"

namespace engine {
namespace {

// The scripted finger: lifted in the input step of the first frame its time is up, so the
// whole of that frame sees the release as it would a real one.
class ScriptedFinger : public WorldSystem {
  public:
    // Before the UI reads the frame's pointer, so a lift it makes counts in the same frame.
    ScriptedFinger() : WorldSystem(SystemOrder::Input) {}
    void Hold(Vector2 base, Vector2 at, double until) {
        base_ = base;
        position_ = at;
        until_ = until;
        holding_ = true;
    }
    bool holding() const { return holding_; }
    // Where the finger first went down.
    Vector2 base() const { return base_; }

    void Input() override {
        if (holding_ && Time::realtimeSinceStartup() + 1e-9 >= until_) {
            holding_ = false;
            engine::Input::Driver::PointerUp(position_);
        }
    }

  private:
    Vector2 base_;
    Vector2 position_;
    double until_ = 0.0;
    bool holding_ = false;
};

void Validate(const JsonReader& step) {
    for (const char* axis : {"x", "y"}) {
        const float value = step.Float(axis);
        if (value < -1.0f || value > 1.0f) {
            throw step.Error(axis, "must be between -1 and 1");
        }
    }
    if (step.Float("for") <= 0.0f) {
        throw step.Error("for", "must be positive");
    }
    (void)step.String("name", VirtualJoystick::DEFAULT_NAME);
}

void Run(const ScriptStep& step, ScriptContext& context) {
    const std::string name = step.fields.contains("name")
                                 ? step.fields.at("name").get<std::string>()
                                 : std::string(VirtualJoystick::DEFAULT_NAME);
    const float x = step.fields.at("x").get<float>();
    const float y = step.fields.at("y").get<float>();
    const double duration = step.fields.at("for").get<double>();
    Vector2 base{static_cast<float>(Screen::width()) * 0.5f,
                 static_cast<float>(Screen::height()) * 0.78f};
    float reach = 0.085f * static_cast<float>(Screen::height());
    if (VirtualJoystick* joystick = VirtualJoystick::Get(name); joystick != nullptr) {
        base = joystick->restPosition();
        reach = joystick->radiusPixels();
    } else {
        Log::Warning("Script step {}: no joystick is called '{}'; the finger drags anyway",
                     step.index, name);
    }
    ScriptedFinger& finger = context.world.Service<ScriptedFinger>();
    if (finger.holding()) {
        // A step during another one drags on from where the finger is.
        base = finger.base();
    } else {
        // A finger the player holds is lifted first, as a new touch would need.
        if (Input::GetMouseButton(0)) {
            Input::Driver::PointerUp(Input::mousePosition());
        }
        Input::Driver::PointerDown(base);
    }
    const Vector2 target{base.x + x * reach, base.y - y * reach};
    Input::Driver::PointerMove(target);
    finger.Hold(base, target, step.at + duration);
}

}  // namespace

void RegisterJoystickStep() {
    Script::RegisterKind("joystick", Validate, Run);
}

}  // namespace engine
