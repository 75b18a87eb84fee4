// The bots' decisions on characters made from the game's own template: the roaming point and
// its renewal, the wall's nudge, fetching the nearest item, hunting the nearest fighter while
// armed, sliding now and then, and the player's character ignoring all of it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MeshRenderer.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "match/character/CharacterFixture.h"
#include "match/drops/BoxAir.h"
#include "match/drops/ItemOnGround.h"
#include "match/drops/SupplyBoxTemplates.h"
#include "match/flow/GameManager.h"

using engine::GameObject;
using engine::Vector3;

namespace {

class BotTest : public testing_support::CharacterFixture {
  protected:
    // A match under way on the test arena whose bots roam over `zones`.
    GameManager* MakeArenaMatch(const std::vector<engine::Bounds>& zones) {
        BuildTestArena();
        GameManager* match = MakeMatch(GameState::Play);
        for (const engine::Bounds& area : zones) {
            auto* zone = GameObject::Create("PlayZone")->AddComponent<engine::MeshRenderer>();
            zone->localBounds = area;
            zone->SetEnabled(false);
            match->playZones.push_back(zone);
        }
        return match;
    }

    // A bot that stays where it is put: it decides as every bot does but its agent never
    // takes it anywhere.
    CharacterBase* MakeStandingBot(Vector3 at) {
        CharacterBase* bot = MakeCharacter(false, at);
        bot->navAgent->SetSpeed(0.0f);
        return bot;
    }

    static ItemOnGround* MakeItem(Vector3 at, const std::string& name) {
        GameObject* object = GameObject::Create(name);
        object->transform().SetPosition(at);
        return object->AddComponent<ItemOnGround>();
    }

    static void Announce(ZunMessageType type) {
        MessageManager::Instance()->SendMessage(Message(type, {MessageValue(ItemType::Shield)}));
    }

    static std::string TargetName(const CharacterBase& bot) {
        return bot.target ? bot.target->name() : "none";
    }
};

// --- roaming

TEST_F(BotTest, ARoamingPointWithinFiveUnitsIsDrawnAgainEveryStepUntilAFarOneComes) {
    // Half the draws land next to the bot, half across the arena.
    MakeArenaMatch({engine::Bounds({-5, 0, -5}, {1, 0, 1}), engine::Bounds({5, 0, 5}, {1, 0, 1})});
    CharacterBase* bot = MakeStandingBot({-5, 0, -5});
    int nearDraws = 0;
    Vector3 previous = bot->targetPos;
    for (int step = 0; step < 200 && Distance(bot->targetPos, {5, 0, 5}) > 1.0f; ++step) {
        StepPhysics();
        // A near point never survives to the next step: each step brings a fresh draw.
        EXPECT_NE(bot->targetPos, previous) << "step " << step;
        EXPECT_FLOAT_EQ(bot->timeElapseFindTargetPos, 0.0f);
        previous = bot->targetPos;
        nearDraws += Distance(bot->targetPos, {-5, 0, -5}) < 1.0f ? 1 : 0;
    }
    ASSERT_LT(Distance(bot->targetPos, {5, 0, 5}), 1.0f) << "a far point is drawn at last";
    EXPECT_GT(nearDraws, 0) << "the seed should give at least one near draw first";
    // The height is the bot's own, whatever the area says.
    EXPECT_FLOAT_EQ(bot->targetPos.y, bot->transform().position().y);

    // A far point is kept for the roaming period of two seconds, then renewed.
    const Vector3 far = bot->targetPos;
    RunGameSeconds(1.9);
    EXPECT_EQ(bot->targetPos, far);
    EXPECT_NEAR(bot->timeElapseFindTargetPos, 1.9f, 1e-3f);
    RunGameSeconds(0.12);
    EXPECT_NE(bot->targetPos, far);
    EXPECT_LT(bot->timeElapseFindTargetPos, 0.1f);
}

TEST_F(BotTest, AWallHoldsTheRoamingPointAndHalfASecondAfterLeavingItTheBotChoosesAgain) {
    MakeArenaMatch({engine::Bounds({5, 0, 5}, {1, 0, 1})});
    CharacterBase* bot = MakeStandingBot({-4, 0, -4});
    StepPhysics();
    const Vector3 chosen = bot->targetPos;

    // A wall across the bot's edge for three seconds: more than the roaming period.
    GameObject* wall = GameObject::Create("Wall");
    wall->SetTag("Wall");
    wall->transform().SetPosition({-4, 1.5f, -3.2f});
    wall->AddComponent<engine::BoxCollider>()->SetSize({4, 3, 1});
    for (int step = 0; step < 150; ++step) {
        StepPhysics();
        ASSERT_EQ(bot->targetPos, chosen) << "step " << step;
        ASSERT_FLOAT_EQ(bot->timeElapseFindTargetPos, 1.5f) << "step " << step;
    }

    engine::Destroy(wall);
    int stepsAfter = 0;
    while (bot->targetPos == chosen && stepsAfter < 200) {
        StepPhysics();
        ++stepsAfter;
    }
    // The wall goes at the end of the next frame; then 1.5 s on the timer and 0.5 s to the
    // roaming period: some 25 steps, a float sum of 0.02 s steps, far from the 100 of a fresh
    // point.
    EXPECT_GE(stepsAfter, 25);
    EXPECT_LE(stepsAfter, 28);
}

// --- items

struct NearestItemCase {
    const char* label;
    std::vector<Vector3> items;  // in scene order, named Item0, Item1, ...
    const char* expected;
};

class NearestItemTest : public BotTest, public ::testing::WithParamInterface<NearestItemCase> {};

TEST_P(NearestItemTest, AnIdleBotGoesForTheNearestItemOneFrameAfterTheMessage) {
    const NearestItemCase& c = GetParam();
    CharacterBase* bot = MakeCharacter(false, {0, 0, 0});
    for (size_t i = 0; i < c.items.size(); ++i) {
        MakeItem(c.items[i], "Item" + std::to_string(i));
    }
    Announce(ZunMessageType::OnSpawnItemOnGround);
    EXPECT_EQ(TargetName(*bot), "none") << "the search waits a frame";
    Step();
    EXPECT_EQ(TargetName(*bot), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Items, NearestItemTest,
    ::testing::Values(
        NearestItemCase{"Nothing", {}, "none"}, NearestItemCase{"OneFar", {{30, 0, 0}}, "Item0"},
        NearestItemCase{"NearerLater", {{6, 0, 0}, {0, 0, -5}, {-3, 0, 3}}, "Item2"},
        NearestItemCase{"TieGoesToTheFirst", {{0, 0, 4}, {4, 0, 0}, {0, 0, -4}}, "Item0"},
        NearestItemCase{"TieAfterANearerOne", {{7, 0, 0}, {0, 0, 2}, {2, 0, 0}}, "Item1"}),
    [](const auto& param) { return std::string(param.param.label); });

TEST_F(BotTest, ABotWhoseItemIsTakenRoamsUntilTheNextItemMessage) {
    CharacterBase* bot = MakeCharacter(false, {0, 0, 0});
    ItemOnGround* near = MakeItem({2, 0, 0}, "Near");
    MakeItem({6, 0, 0}, "Far");
    Announce(ZunMessageType::OnSpawnItemOnGround);
    Step();
    ASSERT_EQ(TargetName(*bot), "Near");

    // Someone else takes it: announced while the item still lies there, removed at the end
    // of the frame.
    Announce(ZunMessageType::OnTakeItem);
    engine::Destroy(near->gameObject());
    Step(3);
    EXPECT_EQ(TargetName(*bot), "none") << "no second look while its item stood";

    // A bot already on its way pays no heed to news of another item.
    Announce(ZunMessageType::OnTakeItem);
    Step();
    EXPECT_EQ(TargetName(*bot), "Far");
    MakeItem({1, 0, 0}, "Nearer");
    Announce(ZunMessageType::OnSpawnItemOnGround);
    Step();
    EXPECT_EQ(TargetName(*bot), "Far");
}

TEST_F(BotTest, ABotFetchesAnItemThatLandsAcrossTheArenaAndTakesIt) {
    // The bot roams its own corner; the box comes down across the middle wall from it.
    GameManager* match = MakeArenaMatch({engine::Bounds({-4, 0, -4}, {1, 0, 1})});
    match->supplyBoxTemplate = MakeSupplyBoxTemplate();
    CharacterBase* bot = MakeCharacter(false, {-5, 0, -5});
    match->SpawnSupplyBox(ItemType::Shield, {4, 0, 4});
    const auto until = [this](std::string_view type, double seconds) {
        for (double t = 0.0; t < seconds && BusOf(type).empty(); t += STEP) {
            StepPhysics();
        }
        return BusOf(type).size();
    };
    ASSERT_EQ(until("OnSpawnItemOnGround", 10.0), 1u);
    Step();
    EXPECT_EQ(TargetName(*bot), "ItemShield");
    ASSERT_EQ(until("OnTakeItem", 10.0), 1u) << "the bot walks round the middle wall to it";
    EXPECT_LT(Distance(bot->transform().position(), {4, 0, 4}), 1.5f);
    Step();
    EXPECT_TRUE(engine::FindObjectsOfType<ItemOnGround>().empty());
    EXPECT_FALSE(bot->target) << "a power-up leaves it with nothing to go for";
}

// --- hunting

class HuntTest : public BotTest {
  protected:
    // A match under way with these characters in play, in this order; no arena, so nobody
    // walks anywhere and no weapon reaches anyone.
    GameManager* MakeHuntMatch(const std::vector<CharacterBase*>& inPlay) {
        GameManager* match = MakeMatch(GameState::Play);
        match->charactersAlive = inPlay;
        return match;
    }

    // The weapon of a real pickup, taken as a ground item hands it over.
    static void Arm(CharacterBase& character, ItemType weapon = ItemType::Knife) {
        const SupplyBoxTemplate boxes = MakeSupplyBoxTemplate();
        GameObject* object = engine::Instantiate(*boxes.GetItemById(weapon), {0, -50, 0});
        character.TakeItem(object->GetComponent<ItemOnGround>());
        engine::Destroy(object);
    }
};

struct PreyCase {
    const char* label;
    // Where each character in play stands, in list order, and which of them is the hunter.
    std::vector<Vector3> places;
    size_t hunter;
    const char* expected;
    bool firstIsPlayer = false;
};

class NearestPreyTest : public HuntTest, public ::testing::WithParamInterface<PreyCase> {};

TEST_P(NearestPreyTest, AnArmedBotHuntsTheNearestOtherCharacterHalfASecondToASecondLater) {
    const PreyCase& c = GetParam();
    std::vector<CharacterBase*> inPlay;
    for (size_t i = 0; i < c.places.size(); ++i) {
        inPlay.push_back(
            MakeCharacter(i == 0 && c.firstIsPlayer, c.places[i], 0.0f, "C" + std::to_string(i)));
    }
    MakeHuntMatch(inPlay);
    CharacterBase* hunter = inPlay[c.hunter];
    Arm(*hunter);
    ASSERT_TRUE(hunter->HasWeapon());
    RunGameSeconds(0.48);
    EXPECT_EQ(TargetName(*hunter), "none") << "not before half a second";
    RunGameSeconds(0.54);
    EXPECT_EQ(TargetName(*hunter), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Prey, NearestPreyTest,
    ::testing::Values(
        // The player's character is prey like any other.
        PreyCase{"ThePlayerIsPrey", {{3, 0, 0}, {0, 0, 0}, {9, 0, 0}}, 1, "C0", true},
        PreyCase{"NearerLaterInTheList", {{0, 0, 20}, {9, 0, 0}, {0, 0, 0}, {0, 0, 4}}, 2, "C3"},
        PreyCase{"TieGoesToTheEarlier", {{20, 0, 20}, {0, 0, 5}, {0, 0, 0}, {5, 0, 0}}, 2, "C1"},
        // Heading the list, as a bot does once the player has fallen out of it.
        PreyCase{"HunterFirst", {{0, 0, 0}, {0, 0, 7}, {-7, 0, 0}, {6, 0, 0}}, 0, "C3"},
        PreyCase{"NobodyElse", {{0, 0, 0}, {0, 0, 0}}, 1, "none"}),
    [](const auto& param) { return std::string(param.param.label); });

TEST_F(HuntTest, TheHuntLooksAgainEveryOneAndAHalfToTwoSecondsUntilTheWeaponRunsOut) {
    CharacterBase* hunter = MakeCharacter(false, {0, 0, 0}, 0.0f, "Hunter");
    CharacterBase* first = MakeCharacter(false, {5, 0, 0}, 0.0f, "First");
    CharacterBase* second = MakeCharacter(false, {0, 0, 9}, 0.0f, "Second");
    MakeHuntMatch({hunter, first, second});
    Arm(*hunter);
    RunGameSeconds(1.0);
    ASSERT_EQ(TargetName(*hunter), "First");

    // The other one comes nearer: the next look, 1.5 to 2 s after the first, turns to it.
    second->transform().SetPosition({0, 0, 3});
    RunGameSeconds(0.5);
    EXPECT_EQ(TargetName(*hunter), "First");
    RunGameSeconds(1.52);
    EXPECT_EQ(TargetName(*hunter), "Second");

    // Eight seconds after the pickup the weapon is gone and with it the hunt, for good.
    RunGameSeconds(5.1);
    ASSERT_FALSE(hunter->HasWeapon());
    EXPECT_EQ(TargetName(*hunter), "none");
    first->transform().SetPosition({0, 0, 1});
    RunGameSeconds(3.0);
    EXPECT_EQ(TargetName(*hunter), "none");
}

TEST_F(HuntTest, AKillDropsThePreyAtOnceAndTheNextLookFindsAnother) {
    CharacterBase* hunter = MakeCharacter(false, {0, 0, 0}, 0.0f, "Hunter");
    CharacterBase* prey = MakeCharacter(false, {4, 0, 0}, 0.0f, "Prey");
    CharacterBase* bystander = MakeCharacter(false, {0, 0, 8}, 0.0f, "Bystander");
    CharacterBase* other = MakeCharacter(false, {-12, 0, 0}, 0.0f, "Other");
    MakeHuntMatch({hunter, prey, bystander, other});
    Arm(*hunter);
    Arm(*other);
    RunGameSeconds(1.0);
    ASSERT_EQ(TargetName(*hunter), "Prey");
    ASSERT_EQ(TargetName(*other), "Hunter");

    prey->Die();
    EXPECT_EQ(TargetName(*hunter), "none") << "dropped in the kill's own message";
    EXPECT_EQ(TargetName(*other), "Hunter") << "someone else's death leaves a hunt alone";
    RunGameSeconds(2.0);
    EXPECT_EQ(TargetName(*hunter), "Bystander");
}

// --- sliding

TEST_F(BotTest, ABotKnockedOverWhileMakingUpItsMindMaySlideOutOfTheFall) {
    // Many bots, each thinking about a slide once the match starts, every one of them knocked
    // over at once: whoever rolls the one in three slides anyway; the rest stay down for good,
    // as nothing here gets them up.
    std::vector<CharacterBase*> bots;
    for (int i = 0; i < 12; ++i) {
        bots.push_back(MakeCharacter(
            false, {static_cast<float>(i % 4) * 8.0f, 0, static_cast<float>(i / 4) * 8.0f}));
    }
    MessageManager::Instance()->SendMessage(Message(ZunMessageType::OnGameStart));
    for (CharacterBase* bot : bots) {
        bot->state = CharacterState::Stun;
    }
    std::vector<double> slidAt(bots.size(), -1.0);
    for (double t = STEP; t < 4.0; t += STEP) {
        StepPhysics();
        for (size_t i = 0; i < bots.size(); ++i) {
            if (slidAt[i] < 0.0 && bots[i]->IsSliding()) {
                slidAt[i] = t;
                EXPECT_EQ(bots[i]->state, CharacterState::Slide);
            }
        }
    }
    int slid = 0;
    for (size_t i = 0; i < bots.size(); ++i) {
        if (slidAt[i] < 0.0) {
            EXPECT_EQ(bots[i]->state, CharacterState::Stun) << "bot " << i;
            continue;
        }
        ++slid;
        EXPECT_GE(slidAt[i], 1.0 - 1e-6) << "bot " << i;
        EXPECT_LE(slidAt[i], 2.0 + STEP) << "bot " << i;
        EXPECT_NE(bots[i]->state, CharacterState::Stun) << "bot " << i << ", up after the slide";
    }
    EXPECT_GT(slid, 0);
    EXPECT_LT(slid, static_cast<int>(bots.size())) << "one chance in three, not a certainty";
}

// --- the player

TEST_F(BotTest, ThePlayersCharacterMakesNoneOfABotsDecisions) {
    CharacterBase* player = MakeCharacter(true, {0, 0, 0});
    CharacterBase* bot = MakeCharacter(false, {10, 0, 0});
    MakeItem({2, 0, 0}, "Item");
    MessageManager::Instance()->SendMessage(Message(ZunMessageType::OnGameStart));
    Announce(ZunMessageType::OnSpawnItemOnGround);
    Announce(ZunMessageType::OnTakeItem);
    EXPECT_EQ(player->runningRoutineCount(), 0u);
    EXPECT_GT(bot->runningRoutineCount(), 0u);
    RunGameSeconds(6.0);
    EXPECT_FALSE(player->target);
    EXPECT_TRUE(player->canSlide) << "it never slid by itself";
    EXPECT_EQ(TargetName(*bot), "Item");
}

}  // namespace
