// The lesson as the tutorial scene builds it, over a real match on the test map with a knife
// spawner of its own: taps on its cards are the cards' alone, and its arrow points at the
// lesson's knife and at no other box.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/VirtualJoystick.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/StateMachine.h"
#include "engine/ui/UiScript.h"
#include "match/character/CharacterBase.h"
#include "match/drops/SpawnBox.h"
#include "match/flow/MatchFixture.h"
#include "tutorial/TutorialCanvas.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// Where the lesson's knife comes down: in front of the player's spawn point, away from the
// match's own drop zone at the far end.
const Vector3 KNIFE_SPOT{0.0f, 20.0f, -3.0f};

class LessonTest : public matchtest::MatchFixture {
  protected:
    LessonTest() { GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>(); }

    void BuildLesson() {
        StartMatch();
        GameObject* spawner = GameObject::Create("SupplyBoxSpawner");
        spawner->transform().SetPosition(KNIFE_SPOT);
        spawner->AddComponent<SpawnBox>()->supplyBoxTemplate = MakeSupplyBoxTemplate();
        machine = BuildTutorial(*match, spawner);
        for (engine::SpriteRenderer* sprite :
             engine::FindObjectsOfType<engine::SpriteRenderer>(true)) {
            if (sprite->gameObject()->name() == "KnifeArrow") {
                arrow = sprite;
            }
        }
        ASSERT_NE(arrow, nullptr);
    }

    // A tap on the card's control as a finger would make it, and the frame that takes it.
    void Tap(const char* control) {
        StepFeeding([control] { engine::ClickUiObject(control); });
    }

    std::string Stage() const {
        const GameObject* stage = machine->CurrentState();
        return stage != nullptr ? stage->name() : "none";
    }

    size_t Landings() const { return Bus("OnSpawnItemOnGround").size(); }

    engine::StateMachine* machine = nullptr;
    engine::SpriteRenderer* arrow = nullptr;
};

TEST_F(LessonTest, TheArrowShowsForTheLessonsKnifeAloneAndGoesWhenItIsTaken) {
    BuildLesson();
    RunToPlay();
    EXPECT_EQ(Stage(), "Run");
    // The match's own first weapon comes down on the drop zone during the first cards.
    ASSERT_TRUE(RunUntil([this] { return Landings() == 1; }, 6.0));
    Step();
    EXPECT_FALSE(arrow->enabled()) << "that box is not the lesson's";

    Tap("Next");
    Tap("Next");
    EXPECT_EQ(Stage(), "Grab");
    ASSERT_TRUE(RunUntil([this] { return Landings() == 2; }, 3.0)) << "the knife drops";
    EXPECT_TRUE(arrow->enabled());

    CharacterBase* player = match->Player();
    ASSERT_TRUE(player->navAgent->Warp({KNIFE_SPOT.x, 0.0f, KNIFE_SPOT.z}));
    ASSERT_TRUE(RunUntil([player] { return player->HasWeapon(); }, 2.0));
    EXPECT_FALSE(arrow->enabled());
    EXPECT_EQ(Stage(), "Target1");

    // The knife taken brings another weapon ten seconds later, down on the drop zone.
    ASSERT_TRUE(RunUntil([this] { return Landings() == 3; }, 16.0));
    Step();
    EXPECT_FALSE(arrow->enabled());
}

TEST_F(LessonTest, TappingACardsButtonNeverWorksTheJoystickUnderIt) {
    BuildLesson();
    RunToPlay();
    engine::VirtualJoystick* joystick = engine::VirtualJoystick::Get("PlayerController");
    ASSERT_NE(joystick, nullptr);
    int presses = 0;
    joystick->AddPointerDownListener([&presses] { ++presses; });
    Tap("Next");
    EXPECT_EQ(Stage(), "Slide");
    Tap("Next");
    EXPECT_EQ(Stage(), "Grab");
    EXPECT_EQ(presses, 0);
    EXPECT_FALSE(joystick->isPressed());
}

TEST_F(LessonTest, ATargetDownBeforeItsCardComesIsNotWaitedFor) {
    BuildLesson();
    RunToPlay();
    std::vector<CharacterBase*> targets;
    for (CharacterBase* character : match->charactersAlive) {
        if (!character->IsPlayer()) {
            targets.push_back(character);
        }
    }
    ASSERT_EQ(targets.size(), 3u);
    // The match's own weapon took one down while the first card was up.
    targets[0]->GetHit(true, &match->Player()->transform());
    Step();
    Tap("Next");
    Tap("Next");
    ASSERT_TRUE(RunUntil([this] { return Landings() == 2; }, 6.0));
    CharacterBase* player = match->Player();
    ASSERT_TRUE(player->navAgent->Warp({KNIFE_SPOT.x, 0.0f, KNIFE_SPOT.z}));
    ASSERT_TRUE(RunUntil([player] { return player->HasWeapon(); }, 2.0));
    Step();
    EXPECT_EQ(Stage(), "Target2") << "two targets stand: the card says so";

    for (size_t i = 1; i < targets.size(); ++i) {
        targets[i]->GetHit(true, &player->transform());
        Step();
    }
    EXPECT_EQ(Stage(), "Done");
}

}  // namespace
