#pragma once
// Turns the player's pointer into UI events. One event system lives for the whole run (it is
// placed in the first scene and kept, like the other global managers); while it exists it
// takes every frame's pointer events at the start of the frame, before any component's
// Start or Update, and delivers them as EventData.h describes. It also owns keyboard focus:
// the selected object (a text field being typed into), which a press elsewhere clears.
//
// Clicks differ from a bare press and release in one way players expect: a press that turned
// into a drag (scrolling a list with the finger on a button) is no click.
//
// A press that an element takes (one that handles presses, clicks, drags or focus, even while
// it is not interactable) is marked claimed in the engine's input, so the on-screen joystick
// under a button does not steer too; a press on a bare picture or through a screen that
// blocks nothing is left to the game.

#include "engine/core/Singleton.h"
#include "engine/core/World.h"
#include "engine/ui/EventData.h"

namespace engine {

class EventSystem : public Singleton<EventSystem> {
  public:
    float pixelDragThreshold = 10.0f;

    // The running event system, or none (without an error in the log).
    static EventSystem* current();

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* object);
    // Whether the pointer is over an element that takes it.
    bool IsPointerOverGameObject() const { return static_cast<bool>(pointer_.pointerEnter); }
    const PointerEventData& pointer() const { return pointer_; }

    // Delivers the frame's pointer, wheel and typing events (the world calls it every frame).
    void Process();

    void OnDestroy() override;

  protected:
    void Init() override;

  private:
    class FrameHook : public WorldSystem {
      public:
        explicit FrameHook(EventSystem& owner)
            : WorldSystem(SystemOrder::Interface), owner_(owner) {}
        void Input() override { owner_.Process(); }

      private:
        EventSystem& owner_;
    };

    // Whether an element took the press.
    bool PointerDown(Vector2 position);
    void PointerMove(Vector2 position);
    void PointerUp(Vector2 position);
    void Scroll(Vector2 steps);
    void MoveTo(Vector2 position);
    void HandleEnterExit(GameObject* entered);

    FrameHook hook_{*this};
    World* hookedWorld_ = nullptr;
    PointerEventData pointer_;
    bool held_ = false;
    Ref<GameObject> selected_;
};

}  // namespace engine
