#pragma once
// The press feedback of a button: while pressed it shrinks to `shrinkRatio` and, with custom
// materials, shows the pressed material (effects[1]) instead of the normal one (effects[0]);
// after each click the button is locked (not interactable) for one second of real time, so a
// double tap cannot start something twice, also while the game is paused. It hears the
// pointer through the event trigger of its object, adding one when there is none, and hands
// drags and wheel steps on to the scroll view it sits in, so lists of buttons still scroll.
//
// It sits on a button, or on a child of one, configured in the scene.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Material.h"
#include "engine/core/Routine.h"
#include "engine/core/Vector3.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Image.h"

class ButtonEffect : public engine::Component {
  public:
    // Master switch: while false the press effects and the click lock do nothing.
    bool IsEnable() const { return isEnable_; }
    void SetIsEnable(bool value) { isEnable_ = value; }

    bool shouldShrink = true;
    engine::Vector3 shrinkRatio{0.9f, 0.9f, 1.0f};
    bool hasCustomMaterial = true;
    // Element 0 is the normal material, element 1 the pressed one.
    std::vector<engine::MaterialPtr> effects;
    const std::vector<engine::MaterialPtr>& Effects() const { return effects; }
    // The picture of the same object, and the button of the same object or the nearest one
    // above it; both found at set-up.
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Button> button;

    void Awake() override;
    void Start() override;
    void OnDisable() override;

    void ButtonDown(engine::PointerEventData& data);
    void ButtonUp(engine::PointerEventData& data);
    void ButtonExit(engine::PointerEventData& data);
    void ButtonPress(engine::PointerEventData& data);

  private:
    bool Reacts() const;
    void Release();
    engine::Routine Wire();
    engine::Routine ClickLock();

    bool isEnable_ = true;
};
