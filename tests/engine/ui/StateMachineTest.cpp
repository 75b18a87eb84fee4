// The state machine over the children of its object: which child it enters first, how next
// and exit walk the children, and the order in which the states hear of it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/StateMachine.h"
#include "support/WorldFixture.h"

namespace {

using engine::GameObject;
using engine::StateMachine;

// Writes down when its state is entered and left.
class Journal : public engine::Component {
  public:
    std::vector<std::string>* entries = nullptr;
    void OnEnable() override { entries->push_back("enter " + name()); }
    void OnDisable() override { entries->push_back("leave " + name()); }
};

class StateMachineTest : public testing_support::WorldFixture {
  protected:
    // A machine of `count` states named "S0", "S1", ... with the entry state given; every
    // state is left active by the scene, as a designer working on it might leave them.
    StateMachine* Build(int count, int entryState) {
        GameObject* root = GameObject::Create("Machine");
        root->SetActive(false);
        machine = root->AddComponent<StateMachine>();
        machine->entryState = entryState;
        for (int i = 0; i < count; ++i) {
            GameObject* state = GameObject::Create("S" + std::to_string(i), root);
            state->AddComponent<Journal>()->entries = &journal;
        }
        root->SetActive(true);
        return machine;
    }

    // The names of the active children.
    std::vector<std::string> Active() const {
        std::vector<std::string> names;
        for (const engine::Transform* child : machine->transform().children()) {
            if (child->gameObject()->activeSelf()) {
                names.push_back(child->gameObject()->name());
            }
        }
        return names;
    }

    std::string Current() const {
        const GameObject* state = machine->CurrentState();
        return state != nullptr ? state->name() : "none";
    }

    StateMachine* machine = nullptr;
    std::vector<std::string> journal;
};

TEST_F(StateMachineTest, EntersOnlyTheEntryStateWhateverTheSceneLeftActive) {
    struct Case {
        int entryState;
        std::string current;
    };
    for (const Case& c : {Case{0, "S0"}, Case{2, "S2"}, Case{3, "none"}, Case{-1, "none"}}) {
        SCOPED_TRACE(c.entryState);
        Build(3, c.entryState);
        EXPECT_EQ(Current(), c.current);
        const std::vector<std::string> expected =
            c.current == "none" ? std::vector<std::string>{} : std::vector{c.current};
        EXPECT_EQ(Active(), expected);
        engine::Destroy(machine->gameObject());
        Step();
    }
}

TEST_F(StateMachineTest, NextWalksTheChildrenInOrderAndLeavesAfterTheLast) {
    Build(3, 0);
    journal.clear();
    machine->Next();
    EXPECT_EQ(Current(), "S1");
    EXPECT_EQ(Active(), std::vector<std::string>{"S1"});
    machine->Next();
    machine->Next();
    EXPECT_EQ(Current(), "none");
    EXPECT_TRUE(Active().empty());
    // Each state is left before the next one is entered, so two are never current at once.
    EXPECT_EQ(journal, (std::vector<std::string>{"leave S0", "enter S1", "leave S1", "enter S2",
                                                 "leave S2"}));
    // Once out, next finds nothing to follow.
    machine->Next();
    EXPECT_EQ(Current(), "none");
    EXPECT_TRUE(Active().empty());
}

TEST_F(StateMachineTest, ExitLeavesTheMachineWithoutAState) {
    Build(3, 1);
    machine->Exit();
    EXPECT_EQ(Current(), "none");
    EXPECT_TRUE(Active().empty());
}

TEST_F(StateMachineTest, AStateThatHidItselfIsStillTheOneLeft) {
    Build(3, 0);
    machine->CurrentState()->SetActive(false);
    machine->Next();
    EXPECT_EQ(Current(), "S1");
    EXPECT_EQ(Active(), std::vector<std::string>{"S1"});
}

}  // namespace
