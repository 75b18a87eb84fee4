#pragma once
// Keeps the on-screen joystick out of sight until the player touches it: while a finger is
// down during play its pictures show at the opacity they were designed with, and when the
// finger lifts they fade out completely. The joystick steers just the same while unseen.
//
// Sits on the joystick's own object in the match; it takes in every picture there and below
// (inactive ones too) when the joystick canvas is first switched on, and hides them from the
// second frame on.

#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class Image;
class VirtualJoystick;
}  // namespace engine

class JoystickerHider : public engine::Component {
  public:
    // Keyed by identity only: a picture is reached through `imagesJoystick`, which sees it go.
    std::map<const engine::Image*, float> imageAlphaOriginal;
    std::vector<engine::Ref<engine::Image>> imagesJoystick;

    // The pointer-down listener: only a touch during play shows the joystick.
    void Show();
    // The pointer-up listener; also whenever the joystick canvas is switched off, so that a
    // finger still down at a death does not leave it shown after a revive.
    void Hide();

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    engine::Routine SetUp();

    engine::Ref<engine::VirtualJoystick> joystick_;
    int downListener_ = 0;
    int upListener_ = 0;
};
