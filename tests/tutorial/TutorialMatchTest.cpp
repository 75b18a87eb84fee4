// The tutorial's match: a real match on the test map with the tutorial's set-up and, where a
// test asks, its match stopper. The bots become targets that stand still, shrug off a slide
// and fall to a weapon; no power-up ever falls, while every weapon taken brings another; and
// once stopped the match never ends by itself.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/StateMachine.h"
#include "match/flow/MatchFixture.h"
#include "tutorial/DeactivateGameManager.h"
#include "tutorial/EventTutorialState.h"
#include "tutorial/PrepareTutorialStage.h"

namespace {

using engine::GameObject;
using engine::Vector3;

class TutorialMatchTest : public matchtest::MatchFixture {
  protected:
    // The match with the tutorial's set-up made right after it, as the tutorial scene does.
    void StartTutorial() {
        StartMatch();
        GameObject::Create("PrepareTutorialStage")->AddComponent<PrepareTutorialStage>();
    }

    std::vector<CharacterBase*> Bots() const {
        std::vector<CharacterBase*> bots;
        for (CharacterBase* character : match->charactersAlive) {
            if (!character->IsPlayer()) {
                bots.push_back(character);
            }
        }
        return bots;
    }

    // Runs `seconds` and notes the kind of every supply box that appeared meanwhile.
    void Watch(double seconds) {
        const double until = realTime + seconds;
        while (realTime < until - 1e-9) {
            Step();
            for (BoxAir* box : engine::FindObjectsOfType<BoxAir>()) {
                if (seen_.insert(box->instanceId()).second) {
                    drops.push_back({box->itemCurrent.itemType, engine::Time::time()});
                }
            }
        }
    }

    static void Take(ItemType itemType) {
        MessageManager::Instance()->SendMessage(Message(ZunMessageType::OnTakeItem, {itemType}));
    }

    void StopMatch() { GameObject::Create("StopMatch")->AddComponent<DeactivateGameManager>(); }

    struct Drop {
        ItemType itemType;
        double t;
    };
    std::vector<Drop> drops;

  private:
    std::set<uint64_t> seen_;
};

float FlatDistance(Vector3 a, Vector3 b) {
    return Vector3::Distance({a.x, 0.0f, a.z}, {b.x, 0.0f, b.z});
}

TEST_F(TutorialMatchTest, TheBotsStandStillShrugOffASlideAndFallOneByOneToAWeapon) {
    StartTutorial();
    RunToPlay();
    CharacterBase* player = match->Player();
    ASSERT_NE(player, nullptr);
    const std::vector<CharacterBase*> bots = Bots();
    ASSERT_EQ(bots.size(), 3u);
    EXPECT_TRUE(player->rb) << "the player is no target";
    EXPECT_NE(player->state, CharacterState::Stun);
    std::vector<Vector3> places;
    for (CharacterBase* bot : bots) {
        EXPECT_EQ(bot->state, CharacterState::Stun);
        EXPECT_FALSE(bot->rb);
        places.push_back(bot->transform().position());
    }

    // A few seconds in which ordinary bots would roam and slide.
    RunFor(4.0);
    for (size_t i = 0; i < bots.size(); ++i) {
        EXPECT_EQ(bots[i]->transform().position(), places[i]);
        EXPECT_FALSE(bots[i]->IsSliding());
    }

    // The player slides right into the first target, runs on into it and round it, and at
    // last stands on top of it and pushes on: it moves not by a hair.
    CharacterBase* first = bots.front();
    ASSERT_TRUE(player->navAgent->Warp(places[0] - Vector3(1.6f, 0.0f, 0.0f)));
    player->transform().SetRotation(engine::Quaternion::Euler(0.0f, 90.0f, 0.0f));
    player->Slide();
    RunFor(1.5);
    EXPECT_LT(FlatDistance(player->transform().position(), places[0]), 1.0f)
        << "the slide ends against the target";
    engine::Input::Driver::KeyDown(engine::KeyCode::Right);
    RunFor(2.0);
    EXPECT_GT(player->transform().position().x, places[0].x) << "and runs on round it";
    player->transform().SetPosition(places[0] + Vector3(0.05f, 0.0f, 0.0f));
    RunFor(2.0);
    engine::Input::Driver::KeyUp(engine::KeyCode::Right);
    Step();
    EXPECT_EQ(first->transform().position(), places[0]);
    EXPECT_EQ(first->state, CharacterState::Stun);
    EXPECT_TRUE(Bus("OnCharacterKilled").empty());

    // A stage waiting for the pickup, as the tutorial shows one.
    GameObject* stages = GameObject::Create("Stages");
    stages->SetActive(false);
    auto* machine = stages->AddComponent<engine::StateMachine>();
    GameObject::Create("Grab", stages)->AddComponent<EventTutorialState>()->messageType =
        ZunMessageType::OnTakeItem;
    stages->SetActive(true);

    // A knife falls on the player, who then walks through the targets.
    const Vector3 at = player->transform().position();
    match->SpawnSupplyBox(ItemType::Knife, {at.x, 3.0f, at.z});
    ASSERT_TRUE(RunUntil([player] { return player->HasWeapon(); }, 3.0));
    EXPECT_EQ(machine->CurrentState(), nullptr) << "the player's pickup closed the stage";
    for (size_t i = 0; i < bots.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(player->navAgent->Warp(places[i]));
        ASSERT_TRUE(RunUntil([&] { return bots[i]->state == CharacterState::Killed; }, 1.0));
        EXPECT_EQ(Bus("OnCharacterKilled").size(), i + 1) << "one by one";
    }
    EXPECT_EQ(match->playerLeft, 1);
}

TEST_F(TutorialMatchTest, NoPowerUpEverFallsAndEveryWeaponTakenBringsAnotherTenSecondsLater) {
    StartTutorial();
    RunToPlay();
    Watch(20.0);
    ASSERT_EQ(drops.size(), 1u) << "the first wave: one weapon and nothing else";
    EXPECT_TRUE(GameManager::IsWeapon(drops[0].itemType));

    // Taken while the controller runs, and again once the tutorial has stopped it: its bus
    // handling goes on.
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped);
        if (stopped) {
            StopMatch();
            Watch(1.0);
        }
        drops.clear();
        const double taken = engine::Time::time();
        Take(ItemType::Shotgun);
        Watch(9.9);
        EXPECT_TRUE(drops.empty());
        Watch(10.0);
        ASSERT_EQ(drops.size(), 1u);
        EXPECT_TRUE(GameManager::IsWeapon(drops[0].itemType));
        EXPECT_NEAR(drops[0].t - taken, 10.0, FRAME + 1e-6);
    }
}

TEST_F(TutorialMatchTest, OnceStoppedTheMatchKeepsItsPlayAndNeverEndsByItself) {
    levels->currentLevel = {0, 5, 4};
    StartTutorial();
    RunToPlay();
    StopMatch();
    Step();
    const float left = match->TimeLeft();
    EXPECT_GT(left, 0.0f);
    // Well past the five seconds of the level's clock, and every target down.
    RunFor(10.0);
    EXPECT_FLOAT_EQ(match->TimeLeft(), left);
    for (CharacterBase* bot : Bots()) {
        bot->GetHit(true, &match->Player()->transform());
    }
    RunFor(3.0);
    EXPECT_EQ(match->playerLeft, 1);
    EXPECT_EQ(match->GameState(), GameState::Play) << "everyone can still move";
    EXPECT_TRUE(Bus("OnGameEnd").empty());
}

}  // namespace
