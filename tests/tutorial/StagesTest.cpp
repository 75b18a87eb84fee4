// The tutorial's stages on a machine of their own, with the bus: a tap closes a stage and the
// last one leaves the machine, a stage waiting for a message closes on the first one and only
// the current stage hears it, and a pointer sprite follows its two messages.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/StateMachine.h"
#include "foundation/MessageManager.h"
#include "match/items/ItemType.h"
#include "support/WorldFixture.h"
#include "tutorial/ClickTutorialState.h"
#include "tutorial/EnableOnEvent.h"
#include "tutorial/EventTutorialState.h"

namespace {

using engine::GameObject;

// Drives tutorial stages on a bare state machine, with a message bus but no match. A test calls
// Machine, adds stages under it in the order they should run, then calls Begin; after that, clicks
// or sent messages move the machine from stage to stage. Current and ActiveStages read the result
// from two sides: the machine's own state and the active flags of its children. The pointer tests
// reuse the same bus and Send, without a machine.
class StagesTest : public testing_support::WorldFixture {
  protected:
    StagesTest() { GameObject::Create("MessageManager")->AddComponent<MessageManager>(); }

    // An inactive machine to put stages under; Begin switches it on.
    GameObject* Machine() {
        machineObject = GameObject::Create("Stages");
        // The machine stays inactive while its stages are added and given their message types, so
        // that it starts with the full list in place.
        machineObject->SetActive(false);
        machine = machineObject->AddComponent<engine::StateMachine>();
        return machineObject;
    }
    void Begin() { machineObject->SetActive(true); }

    template <class T>
    T* AddStage(const std::string& name) {
        // The stage becomes a child of the current machineObject, so Machine must have been called
        // first. The order of the calls is the order of the stages.
        return GameObject::Create(name, machineObject)->AddComponent<T>();
    }
    EventTutorialState* AddEventStage(const std::string& name, ZunMessageType type) {
        // The message type is set after the component is added, which is in time because the
        // machine above it is still inactive until Begin.
        auto* stage = AddStage<EventTutorialState>(name);
        stage->messageType = type;
        return stage;
    }

    std::string Current() const {
        // A machine that has been left has no current state, and this reads as "none" in the
        // expectations.
        const GameObject* state = machine->CurrentState();
        return state != nullptr ? state->name() : "none";
    }
    int ActiveStages() const {
        // Counts each direct child's own active flag, whatever the parent's is, so a stage left on
        // after the machine has moved past it would show up here.
        int active = 0;
        for (const engine::Transform* child : machineObject->transform().children()) {
            active += child->gameObject()->activeSelf() ? 1 : 0;
        }
        return active;
    }

    // Goes through the singleton bus made by the constructor. The tests check the effect on the
    // very next line, with no frame run in between.
    static void Send(ZunMessageType type, std::vector<MessageValue> payload = {}) {
        MessageManager::Instance()->SendMessage(Message(type, std::move(payload)));
    }

    GameObject* machineObject = nullptr;
    engine::StateMachine* machine = nullptr;
};

TEST_F(StagesTest, ATappedStageHandsOverAndTheLastOneLeavesTheMachine) {
    Machine();
    auto* first = AddStage<ClickTutorialState>("First");
    auto* last = AddStage<ClickTutorialState>("Last");
    Begin();
    ASSERT_EQ(Current(), "First");

    first->OnClickChangeState();
    // The count of one proves that First was switched off as Last came on; the name alone would
    // not show that.
    EXPECT_EQ(Current(), "Last");
    EXPECT_EQ(ActiveStages(), 1);

    last->OnClickChangeState();
    EXPECT_EQ(Current(), "none");
    EXPECT_EQ(ActiveStages(), 0) << "no stage is shown after the last one";
}

TEST_F(StagesTest, AStageWaitingForAPickupClosesOnAnyonesPickupOfAnything) {
    // The bus says only what was taken, never by whom: a bot's pickup reads like the player's.
    for (const ItemType taken : {ItemType::Knife, ItemType::Shield, ItemType::Speed}) {
        // Names the item by its number in a failure, since the three rounds share the same
        // assertions.
        SCOPED_TRACE(static_cast<int>(taken));
        Machine();
        AddEventStage("Grab", ZunMessageType::OnTakeItem);
        AddStage<ClickTutorialState>("After");
        Begin();
        // Neither message is the one Grab waits for, with or without a payload, so the stage must
        // still be up before the pickup is sent.
        Send(ZunMessageType::OnCountDown, {3});
        Send(ZunMessageType::OnGameStart);
        ASSERT_EQ(Current(), "Grab") << "other messages leave it up";
        Send(ZunMessageType::OnTakeItem, {taken});
        EXPECT_EQ(Current(), "After");
        // Each round builds a machine of its own, so the old one is destroyed and a frame is run
        // before the next begins.
        engine::Destroy(machineObject);
        Step();
    }
}

TEST_F(StagesTest, OneMessageClosesOneStageAndOnlyTheCurrentStageListens) {
    Machine();
    AddEventStage("Kill1", ZunMessageType::OnCharacterKilled);
    AddEventStage("Kill2", ZunMessageType::OnCharacterKilled);
    AddEventStage("Grab", ZunMessageType::OnTakeItem);
    AddEventStage("Kill3", ZunMessageType::OnCharacterKilled);
    Begin();
    // Three stages wait for this message, yet one subscriber is expected: Kill1, the stage that is
    // up.
    EXPECT_EQ(MessageManager::Instance()->SubscribersOf(ZunMessageType::OnCharacterKilled).size(),
              1u);

    // If Kill2 subscribed in time to hear this same message, it would close too and Grab would be
    // current.
    Send(ZunMessageType::OnCharacterKilled);
    EXPECT_EQ(Current(), "Kill2") << "the stage taking over does not get the same message";
    Send(ZunMessageType::OnCharacterKilled);
    EXPECT_EQ(Current(), "Grab");
    Send(ZunMessageType::OnCharacterKilled);
    EXPECT_EQ(Current(), "Grab") << "Kill3 is not up yet, so it hears nothing";
    Send(ZunMessageType::OnTakeItem, {ItemType::Knife});
    EXPECT_EQ(Current(), "Kill3");
    Send(ZunMessageType::OnCharacterKilled);
    EXPECT_EQ(Current(), "none") << "the last stage leaves the machine";
    // Leaving the machine must also end the last subscription, so that no finished stage stays on
    // the bus.
    EXPECT_TRUE(
        MessageManager::Instance()->SubscribersOf(ZunMessageType::OnCharacterKilled).empty());
    EXPECT_TRUE(MessageManager::Instance()->SubscribersOf(ZunMessageType::OnTakeItem).empty());
}

// One row of the table below: the two messages the pointer is set to, the messages sent in order,
// and whether the sprite should be visible after the last of them.
struct PointerCase {
    const char* name;
    ZunMessageType enableEventType;
    ZunMessageType disableEventType;
    std::vector<ZunMessageType> sent;
    bool shown;
};

class PointerTest : public StagesTest, public ::testing::WithParamInterface<PointerCase> {};

TEST_P(PointerTest, TheSpriteFollowsItsTwoMessages) {
    const PointerCase& c = GetParam();
    GameObject* arrow = GameObject::Create("Arrow");
    // The object is off while the toggle gets its messages and its sprite, so that it first
    // becomes active fully set up.
    arrow->SetActive(false);
    auto* sprite = arrow->AddComponent<engine::SpriteRenderer>();
    auto* toggle = arrow->AddComponent<EnableOnEvent>();
    toggle->enableEventType = c.enableEventType;
    toggle->disableEventType = c.disableEventType;
    toggle->spriteRenderer = sprite;
    arrow->SetActive(true);
    EXPECT_FALSE(sprite->enabled()) << "hidden until its message comes";
    for (const ZunMessageType type : c.sent) {
        Send(type);
    }
    EXPECT_EQ(sprite->enabled(), c.shown);

    // Destroying the pointer must take it off the bus; the frame is run before both subscriber
    // lists are checked.
    engine::Destroy(arrow);
    Step();
    EXPECT_TRUE(MessageManager::Instance()->SubscribersOf(c.enableEventType).empty());
    EXPECT_TRUE(MessageManager::Instance()->SubscribersOf(c.disableEventType).empty());
}

constexpr ZunMessageType LANDED = ZunMessageType::OnSpawnItemOnGround;
constexpr ZunMessageType TAKEN = ZunMessageType::OnTakeItem;

// The order of messages matters: landed then taken ends hidden, while taken then landed ends
// shown, because the last one decides. In the final row a single message is both the showing and
// the hiding one, and showing wins.
INSTANTIATE_TEST_SUITE_P(
    Messages, PointerTest,
    ::testing::Values(PointerCase{"Nothing", LANDED, TAKEN, {}, false},
                      PointerCase{"Landed", LANDED, TAKEN, {LANDED}, true},
                      PointerCase{"LandedThenTaken", LANDED, TAKEN, {LANDED, TAKEN}, false},
                      PointerCase{"TakenThenLanded", LANDED, TAKEN, {TAKEN, LANDED}, true},
                      PointerCase{
                          "OtherMessage", LANDED, TAKEN, {ZunMessageType::OnGameStart}, false},
                      PointerCase{"SameMessageShows", TAKEN, TAKEN, {TAKEN}, true}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
