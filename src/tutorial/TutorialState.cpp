/*
 * Ends a tutorial stage: the stage's object is hidden first, then its place among its siblings
 * decides how the parent's state machine goes on.
 */
#include "tutorial/TutorialState.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/StateMachine.h"

void TutorialState::CompleteStage() {
    engine::GameObject* stage = gameObject();
    stage->SetActive(false);
    engine::GameObject* parent = stage->parent();
    engine::StateMachine* machine =
        parent != nullptr ? parent->GetComponent<engine::StateMachine>() : nullptr;
    if (machine == nullptr) {
        engine::Log::Error("Tutorial stage '{}' is not a state of a state machine", stage->name());
        return;
    }
    const engine::Transform& siblings = parent->transform();
    int position = 0;
    // The search needs no bound, because the stage is one of this parent's children.
    while (siblings.GetChild(position) != &stage->transform()) {
        ++position;
    }
    if (position + 1 == siblings.childCount()) {
        machine->Exit();
    } else {
        machine->Next();
    }
}
