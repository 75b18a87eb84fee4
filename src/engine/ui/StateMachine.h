#pragma once
// A machine of states laid out in the scene: its states are the direct children of its object,
// in child order, and at most one of them is active, the current state. Next leaves the
// current state for the sibling after it; Exit leaves it for none. A state that switched
// itself off before asking still counts as the one being left, so a stage can hide itself
// first and then hand over.
//
// When it first comes alive it switches on the state named by `entryState` and switches every
// other child off, whatever the scene left them at.

#include "engine/core/Component.h"

namespace engine {

class StateMachine : public Component {
  public:
    // The child index of the state entered first; out of range, the machine starts with none.
    int entryState = 0;

    void Awake() override;

    // The current state, or nullptr when there is none.
    GameObject* CurrentState() const;
    // Does nothing once the machine has no current state.
    void Next();
    void Exit();

  private:
    void Enter(int index);

    int current_ = -1;
};

}  // namespace engine
