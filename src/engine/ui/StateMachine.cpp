/*
 * Steps through child objects by index, with current_ as the only record of progress; stepping
 * past the last child leaves it at -1, where Next does nothing more.
 */
#include "engine/ui/StateMachine.h"

#include "engine/core/GameObject.h"

namespace engine {

void StateMachine::Awake() {
    const Transform& self = transform();
    for (int i = 0; i < self.childCount(); ++i) {
        if (i != entryState) {
            self.GetChild(i)->gameObject()->SetActive(false);
        }
    }
    Enter(entryState);
}

GameObject* StateMachine::CurrentState() const {
    const Transform& self = transform();
    if (current_ < 0 || current_ >= self.childCount()) {
        return nullptr;
    }
    return self.GetChild(current_)->gameObject();
}

void StateMachine::Next() {
    // A machine that has exited stays out: there is no state to follow.
    if (current_ < 0) {
        return;
    }
    // Taken before Exit, which resets current_ to -1.
    const int following = current_ + 1;
    Exit();
    Enter(following);
}

void StateMachine::Exit() {
    if (GameObject* state = CurrentState(); state != nullptr) {
        state->SetActive(false);
    }
    current_ = -1;
}

void StateMachine::Enter(int index) {
    const Transform& self = transform();
    if (index < 0 || index >= self.childCount()) {
        current_ = -1;
        return;
    }
    // Set before the child is switched on, so anything its activation runs that asks for the
    // current state already finds this one.
    current_ = index;
    self.GetChild(index)->gameObject()->SetActive(true);
}

}  // namespace engine
