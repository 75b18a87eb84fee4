// Taking items, carrying them and killing with weapons, on characters made from the game's own
// template. No arena: nobody walks, so every fighter stays where a test puts it.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Camera.h"
#include "engine/io/Preferences.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/TextMesh.h"
#include "match/camera/CameraController.h"
#include "match/character/CharacterAnimator.h"
#include "match/character/CharacterFixture.h"
#include "match/character/NameController.h"
#include "match/drops/ItemOnGround.h"
#include "match/drops/SupplyBoxTemplates.h"
#include "match/items/ItemOnUser.h"

using engine::Vector3;

namespace {

using testing_support::CharacterFixture;

// The start weapon test looks the player's weapon up in this list, so a further weapon kind must
// be added here before that test will accept it.
constexpr ItemType WEAPONS[] = {ItemType::Chainsaw, ItemType::FlameThrower, ItemType::Knife,
                                ItemType::Shotgun};

// Every item reaches a character through the drop-and-step in Give, so weapons and power-ups are
// exercised by way of the ground item and not set directly. The static helpers read back what a
// pickup changed: the name label, the weapon bar and the bursts left by kills.
class ItemsTest : public CharacterFixture {
  protected:
    // A ground item of that kind dropped at the character's feet, taken at the next step.
    void Give(CharacterBase* character, ItemType itemType) {
        // The item lies where the character stands, and one physics step lets the contact happen.
        // A call therefore costs 0.02 s of game time, in which weapons already carried can strike
        // too; tests that count time or place victims have to allow for it.
        engine::Instantiate(MakeItemOnGroundTemplate(itemType), character->transform().position());
        StepPhysics();
    }

    // A bot `ahead` units in front of `of` (facing +z) and `side` units to its right.
    static CharacterBase* BotAt(const CharacterBase* of, float ahead, float side = 0.0f) {
        // The offset is added along the world axes without regard to how `of` is turned, so it
        // means ahead and right just while `of` faces +z. A negative `ahead` puts the bot behind.
        // The yaw of 180 turns the bot to face back along -z.
        const Vector3 at = of->transform().position() + Vector3{side, 0.0f, ahead};
        return MakeCharacter(false, at, 180.0f);
    }

    // Red while a bot carries a weapon and white again once it has run out.
    static engine::Color NameColor(const CharacterBase* character) {
        return character->panelName->GetComponentInChildren<engine::TextMesh>()->color;
    }

    // The bar is drawn by scaling it on x, so the scale is the share of the weapon's time still
    // left: 1 when just taken, 0.5 after four of the eight seconds.
    static float Bar(const CharacterBase* character) {
        return character->sliderWeapon->localScale().x;
    }

    // Other particle effects may be alive in the world, so the bursts are picked out by the exact
    // name of their object. A renamed effect template would make this list come back empty.
    static std::vector<engine::GameObject*> KillEffects() {
        std::vector<engine::GameObject*> out;
        for (engine::ParticleEffect* effect :
             engine::World::Current()->Components<engine::ParticleEffect>()) {
            if (effect->gameObject()->name() == "KillEffect") {
                out.push_back(effect->gameObject());
            }
        }
        return out;
    }
};

// --- reach: each weapon's volume, measured with a bot put in or just out of it

struct ReachCase {
    // `ahead` and `side` go to BotAt as they are, so they are distances between the two
    // characters' positions and not from the tip of the weapon.
    ItemType weapon;
    float ahead;
    float side;
    bool killed;
};

// WithParamInterface adds GetParam to the item fixture without bringing in a second test base
// class.
class WeaponReachTest : public ItemsTest, public ::testing::WithParamInterface<ReachCase> {};

// The weapon is taken before the bot exists, so the bot meets a weapon already in hand. In a case
// that kills, the count must be 1 after both steps, which also rules out counting the body again.
TEST_P(WeaponReachTest, AFighterDiesExactlyWhereTheWeaponReaches) {
    const ReachCase c = GetParam();
    CharacterBase* player = MakeCharacter(true, {0, 0, 0});
    Give(player, c.weapon);
    ASSERT_TRUE(player->HasWeapon());
    CharacterBase* bot = BotAt(player, c.ahead, c.side);
    StepPhysics(2);
    EXPECT_EQ(bot->state == CharacterState::Killed, c.killed);
    EXPECT_EQ(player->Kills(), c.killed ? 1 : 0);
}

// The rows straight ahead bracket where each volume ends: the knife kills at 1.9 and misses at
// 2.3, the shotgun kills at 3.9 and misses at 4.4. A change to a weapon's size passes unnoticed as
// long as its end stays between the two. The rows at -1.1 check that a weapon leaves the space
// behind its carrier alone.
INSTANTIATE_TEST_SUITE_P(Weapons, WeaponReachTest,
                         ::testing::Values(
                             // The knife: short, all round its point, nothing behind.
                             ReachCase{ItemType::Knife, 1.0f, 0.0f, true},
                             ReachCase{ItemType::Knife, 1.9f, 0.0f, true},
                             ReachCase{ItemType::Knife, 2.3f, 0.0f, false},
                             ReachCase{ItemType::Knife, 0.0f, 1.4f, false},
                             ReachCase{ItemType::Knife, -1.1f, 0.0f, false},
                             // The chainsaw: a wide sweep just ahead.
                             ReachCase{ItemType::Chainsaw, 1.6f, 0.0f, true},
                             ReachCase{ItemType::Chainsaw, 0.7f, 1.6f, true},
                             ReachCase{ItemType::Chainsaw, 2.2f, 0.0f, false},
                             ReachCase{ItemType::Chainsaw, -1.1f, 0.0f, false},
                             // The flame thrower: a jet, longer than wide.
                             ReachCase{ItemType::FlameThrower, 3.1f, 0.0f, true},
                             ReachCase{ItemType::FlameThrower, 3.6f, 0.0f, false},
                             ReachCase{ItemType::FlameThrower, 1.6f, 1.3f, false},
                             ReachCase{ItemType::FlameThrower, -1.1f, 0.0f, false},
                             // The shotgun: the longest and narrowest.
                             ReachCase{ItemType::Shotgun, 3.9f, 0.0f, true},
                             ReachCase{ItemType::Shotgun, 4.4f, 0.0f, false},
                             ReachCase{ItemType::Shotgun, 2.0f, 1.0f, false},
                             ReachCase{ItemType::Shotgun, -1.1f, 0.0f, false}));

// The turn comes after both pickups, so an item placed once in world space, without following its
// carrier, would fail here.
TEST_F(ItemsTest, AWeaponIsHeldInTheHandsAndTheJetpackOnTheBackWhicheverWayTheCarrierFaces) {
    CharacterBase* player = MakeCharacter(true, {0, 0, 0});
    Give(player, ItemType::Knife);
    Give(player, ItemType::Jetpack);
    // The character turns after it was set up, as it does walking about.
    player->transform().SetRotation(engine::Quaternion::Euler(0.0f, 90.0f, 0.0f));
    // Both references are checked before they are followed, since the lines below read their
    // transforms.
    ASSERT_TRUE(player->weapon && player->jetpack);
    const Vector3 hands = player->weapon->transform().position();
    const Vector3 back = player->jetpack->transform().position();
    // Facing +x: the hands are on the +x side, the back on the -x side, both at the holder's
    // height.
    EXPECT_NEAR(hands.x, 0.55f, 1e-3f);
    // A quarter turn about y carries +z to +x, so 0.55 in front of the carrier becomes x = 0.55
    // with z = 0, and 0.45 behind becomes x = -0.45. An offset that ignored the turn would leave
    // 0.55 on z.
    EXPECT_NEAR(hands.z, 0.0f, 1e-3f);
    EXPECT_NEAR(back.x, -0.45f, 1e-3f);
    EXPECT_NEAR(hands.y, 1.0f, 1e-3f);
    EXPECT_NEAR(back.y, 1.0f, 1e-3f);
    // The item stands upright: its own forward is the carrier's.
    const Vector3 forward = player->weapon->transform().forward();
    EXPECT_NEAR(forward.x, 1.0f, 1e-3f);
    EXPECT_NEAR(forward.y, 0.0f, 1e-3f);
}

// --- the kill

TEST_F(ItemsTest, AKillIsAnnouncedCreditedSoundedAndBurstsAUnitAboveTheVictim) {
    CharacterBase* player = MakeCharacter(true, {0, 0, 0});
    Give(player, ItemType::Knife);
    // At 1.2 the bot is well inside the knife's reach, which holds to at least 1.9, so a single
    // step is enough to kill it.
    CharacterBase* bot = BotAt(player, 1.2f);
    // Read before the step, so the burst is compared with where the victim stood when it was
    // struck.
    const Vector3 where = bot->transform().position();
    StepPhysics();
    ASSERT_EQ(bot->state, CharacterState::Killed);
    EXPECT_EQ(BusOf("OnCharacterKilled").size(), 1u);
    EXPECT_EQ(Sounds("SwordSlash"), 1u);
    const std::vector<engine::GameObject*> effects = KillEffects();
    ASSERT_EQ(effects.size(), 1u);
    const Vector3 burst = effects[0]->transform().position();
    EXPECT_NEAR(burst.x, where.x, 0.05f);
    EXPECT_NEAR(burst.z, where.z, 0.05f);
    EXPECT_NEAR(burst.y, where.y + 1.0f, 1e-3f);
    // With no parent the burst belongs to neither the victim nor the killer, so it does not depend
    // on what becomes of their objects.
    EXPECT_EQ(effects[0]->transform().parent(), nullptr);

    // The dead body stays in the volume for further steps; it is counted once.
    StepPhysics(10);
    EXPECT_EQ(player->Kills(), 1);
    EXPECT_EQ(BusOf("OnCharacterKilled").size(), 1u);
    // The burst clears itself away.
    RunGameSeconds(2.0);
    EXPECT_TRUE(KillEffects().empty());
}

TEST_F(ItemsTest, AShieldedOrArmedFighterTouchedByAWeaponNeitherDiesNorCountsAsAKill) {
    // Two armed bots, each with a protected one in its reach, far from the other pair.
    CharacterBase* shielded = MakeCharacter(false, {0, 0, 1.2f});
    Give(shielded, ItemType::Shield);
    // This bot faces +z, away from the `second` one placed 1.2 behind it later. Its shotgun does
    // not reach backwards, so `second` survives the step in which it is still unarmed.
    CharacterBase* armed = MakeCharacter(false, {40, 0, 1.2f});
    Give(armed, ItemType::Shotgun);
    CharacterBase* first = MakeCharacter(false, {0, 0, 0});
    Give(first, ItemType::Chainsaw);
    CharacterBase* second = MakeCharacter(false, {40, 0, 0});
    Give(second, ItemType::Chainsaw);
    StepPhysics(5);
    for (const CharacterBase* character : {shielded, armed, first, second}) {
        EXPECT_NE(character->state, CharacterState::Killed) << character->CharacterName();
        EXPECT_EQ(character->Kills(), 0) << character->CharacterName();
    }
    EXPECT_TRUE(BusOf("OnCharacterKilled").empty());
}

TEST_F(ItemsTest, AWeaponAlsoShieldsItsCarrierFromASlide) {
    CharacterBase* player = MakeCharacter(true, {0, 0, 0});
    Give(player, ItemType::Knife);
    // The yaw of 180 turns the bot toward the player at the origin before it slides.
    CharacterBase* bot = MakeCharacter(false, {0, 0, 3}, 180.0f);
    bot->Slide();
    StepPhysics(10);
    // Normal rules out both outcomes of an unprotected touch, Stun as well as Killed.
    EXPECT_EQ(player->state, CharacterState::Normal);
}

// --- counters

TEST_F(ItemsTest, ThreeKillsThenTwoWithTheNextWeaponGiveFiveKillsAndASpreeOfThree) {
    CharacterBase* player = MakeCharacter(true, {0, 0, 0});
    Give(player, ItemType::Chainsaw);
    // The three bots stand side by side at x = -1, 0 and 1, within the chainsaw's wide sweep, so
    // one step kills them together.
    for (const float side : {-1.0f, 0.0f, 1.0f}) {
        BotAt(player, 1.0f, side);
    }
    StepPhysics();
    EXPECT_EQ(player->Kills(), 3);
    // The first weapon has to run out before the second is taken. Taken earlier, it would replace
    // the first and carry the spree on, giving 5 and not 2 at the end.
    RunGameSeconds(8.0);
    ASSERT_FALSE(player->HasWeapon());
    EXPECT_EQ(player->KillingSpree(), 0);
    Give(player, ItemType::Chainsaw);
    for (const float side : {-1.0f, 1.0f}) {
        BotAt(player, 1.0f, side);
    }
    StepPhysics();
    EXPECT_EQ(player->Kills(), 5);
    EXPECT_EQ(player->KillingSpree(), 2);
    // The best spree keeps the larger of the two runs, 3 against 2, while the total adds them up
    // to 5.
    EXPECT_EQ(player->KillingSpreeMax(), 3);
}

TEST_F(ItemsTest, ASecondWeaponReplacesTheFirstWithAFullBarAndTheSpreeGoesOn) {
    CharacterBase* player = MakeCharacter(true, {0, 0, 0});
    Give(player, ItemType::Knife);
    // This reference outlives the swap, which lets the test see that the knife's object itself is
    // gone and not just that the player holds something else.
    const engine::Ref<ItemOnUser> first = player->weapon;
    for (const float side : {-0.6f, 0.6f}) {
        BotAt(player, 1.0f, side);
    }
    RunGameSeconds(5.0);
    EXPECT_EQ(player->Kills(), 2);
    // Five of eight seconds are gone, so about 3/8 of the bar is left, clearly short of the full
    // bar the next weapon must bring.
    EXPECT_LT(Bar(player), 0.5f);

    Give(player, ItemType::Shotgun);
    EXPECT_FALSE(first);
    ASSERT_TRUE(player->HasWeapon());
    EXPECT_EQ(player->weapon->itemType, ItemType::Shotgun);
    EXPECT_NEAR(Bar(player), 1.0f, 0.01f);
    // Being replaced does not count as running out. No end is announced, and the spree of 2 stays
    // open for the shotgun's kills.
    EXPECT_TRUE(BusOf("OnEndWeaponDuration").empty());

    // The three bots stand one behind the other, the farthest at 3.8 and so within the shotgun's
    // 3.9. One shot volume kills the whole row, and 2 + 3 makes a spree of 5.
    for (const float ahead : {2.0f, 3.0f, 3.8f}) {
        BotAt(player, ahead);
    }
    StepPhysics();
    EXPECT_EQ(player->Kills(), 5);
    EXPECT_EQ(player->KillingSpreeMax(), 5);

    // The first weapon's countdown is gone: 5 s after the first pickup nothing ends; the
    // shotgun's own 8 s do.
    RunGameSeconds(4.0);
    // About 9 s have passed since the knife was taken and 4 s since the shotgun. A countdown left
    // over from the knife would have taken the shotgun away a second ago.
    EXPECT_TRUE(player->HasWeapon());
    RunGameSeconds(4.0);
    EXPECT_FALSE(player->HasWeapon());
    // One end for two weapons: the shotgun's own.
    EXPECT_EQ(BusOf("OnEndWeaponDuration").size(), 1u);
}

// --- durations

TEST_F(ItemsTest, AWeaponLastsEightSecondsWithItsBarDrainingThenEndsItsSpree) {
    CharacterBase* player = MakeCharacter(true, {0, 0, 0});
    Give(player, ItemType::Knife);
    EXPECT_TRUE(player->sliderWeaponHolder->activeSelf());
    BotAt(player, 1.0f);
    RunGameSeconds(4.0);
    // Four of the eight seconds are used, so half the bar remains.
    EXPECT_NEAR(Bar(player), 0.5f, 0.01f);
    EXPECT_EQ(player->KillingSpree(), 1);
    RunGameSeconds(3.9);
    EXPECT_TRUE(player->HasWeapon());
    // Eight seconds of frames summed one by one: the end comes within a frame of them.
    RunGameSeconds(0.12);
    EXPECT_FALSE(player->HasWeapon());
    EXPECT_FALSE(player->sliderWeaponHolder->activeSelf());
    EXPECT_EQ(player->KillingSpree(), 0);
    // The end of the weapon resets the running spree but leaves the best one as it was.
    EXPECT_EQ(player->KillingSpreeMax(), 1);
    EXPECT_EQ(BusOf("OnEndWeaponDuration").size(), 1u);
}

TEST_F(ItemsTest, EachPowerUpActsForEightSecondsThenUndoesItself) {
    CharacterBase* bot = MakeCharacter(false, {0, 0, 0});
    // The three pickups take one step each, so the first is 0.04 s older than the last. The 8.1 s
    // run further down is long enough for the last of them to end as well.
    Give(bot, ItemType::Speed);
    Give(bot, ItemType::Shield);
    Give(bot, ItemType::Jetpack);
    EXPECT_FLOAT_EQ(bot->navAgent->speed(), bot->speed * 1.5f);
    EXPECT_TRUE(bot->fxSpeed->activeSelf());
    EXPECT_TRUE(bot->HasShield());
    EXPECT_FLOAT_EQ(bot->jetPackTimeMultiplier, 2.0f);
    // Held separately so that the test can still ask about the jetpack's object after the power-up
    // has ended.
    const engine::Ref<ItemOnUser> jetpack = bot->jetpack;
    ASSERT_TRUE(jetpack);
    // Power-ups show no bar.
    EXPECT_FALSE(bot->sliderWeaponHolder->activeSelf());
    RunGameSeconds(8.1);
    EXPECT_FLOAT_EQ(bot->navAgent->speed(), bot->speed);
    EXPECT_FALSE(bot->fxSpeed->activeSelf());
    EXPECT_FALSE(bot->HasShield());
    EXPECT_FLOAT_EQ(bot->jetPackTimeMultiplier, 1.0f);
    EXPECT_FALSE(jetpack);
    // Three pickups make three messages, and the ends of the power-ups add none.
    EXPECT_EQ(BusOf("OnTakeItem").size(), 3u);
}

TEST_F(ItemsTest, DyingTakesTheWeaponAndTheJetpackAway) {
    CharacterBase* bot = MakeCharacter(false, {0, 0, 0});
    Give(bot, ItemType::Jetpack);
    Give(bot, ItemType::Knife);
    // Copied before Die, which may clear the character's own fields.
    const engine::Ref<ItemOnUser> weapon = bot->weapon;
    const engine::Ref<ItemOnUser> jetpack = bot->jetpack;
    bot->Die();
    // The weapon must be gone for the rules at once, in the same call, while its object and the
    // jetpack's are given one step to disappear.
    EXPECT_FALSE(bot->HasWeapon());
    StepPhysics();
    EXPECT_FALSE(weapon);
    EXPECT_FALSE(jetpack);
}

// --- who is touched by what

TEST_F(ItemsTest, ABotsCameraZoomsNothingButSoundsAndIsAnnouncedWhileThePlayersWidensTheView) {
    engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    // 22 is the resting size. The player's pickup must bring the view to 26 within 1.5 s, and by
    // 9.5 s the zoom has to be both over and fully undone.
    camera->orthographicSize = 22.0f;
    cameraObject->AddComponent<CameraController>();
    CharacterBase* bot = MakeCharacter(false, {10, 0, 0});
    Give(bot, ItemType::Camera);
    RunGameSeconds(1.5);
    // Compared exactly, since a bot's pickup must not touch the camera at all, not even to ease it
    // back to the same value.
    EXPECT_EQ(camera->orthographicSize, 22.0f);
    EXPECT_EQ(Sounds("GetItemOther"), 1u);
    EXPECT_EQ(BusOf("OnTakeItem").size(), 1u);

    CharacterBase* player = MakeCharacter(true, {0, 0, 0});
    Give(player, ItemType::Camera);
    RunGameSeconds(1.5);
    EXPECT_NEAR(camera->orthographicSize, 26.0f, 1e-3f);
    RunGameSeconds(8.0);
    EXPECT_NEAR(camera->orthographicSize, 22.0f, 1e-3f);
}

TEST_F(ItemsTest, AStunnedFighterTakingAShieldOrAWeaponStandsUpAtOnceButRecoversOnTime) {
    CharacterBase* shielded = MakeCharacter(false, {0, 0, 0});
    CharacterBase* armed = MakeCharacter(false, {40, 0, 0});
    for (CharacterBase* bot : {shielded, armed}) {
        // A hit leaves an unprotected fighter in Stun, and the assertion makes sure of that
        // starting point for both bots.
        bot->GetHit(false, nullptr);
        ASSERT_EQ(bot->state, CharacterState::Stun);
    }
    StepPhysics(10);
    EXPECT_EQ(shielded->animator->state(), CharacterAnimator::State::Fall);
    // Both items are laid down before one shared step. Using Give would take a step for each and
    // put the two bots at different times after their hits.
    engine::Instantiate(MakeItemOnGroundTemplate(ItemType::Shield),
                        shielded->transform().position());
    engine::Instantiate(MakeItemOnGroundTemplate(ItemType::Knife), armed->transform().position());
    StepPhysics();
    for (const CharacterBase* bot : {shielded, armed}) {
        // The pickup changes the animation alone: the bot stands up, yet its state stays Stun
        // until the time is up.
        EXPECT_EQ(bot->animator->state(), CharacterAnimator::State::StandUp);
        EXPECT_EQ(bot->state, CharacterState::Stun);
    }
    // 0.22 s went by up to the pickup; the stun lasts 1.1 s from the hit.
    RunGameSeconds(0.84);
    // 0.22 s and 0.84 s make 1.06 s, just short of 1.1 s. The further 0.06 s makes 1.12 s, just
    // past it, so a pickup that shortened or restarted the stun would be caught.
    EXPECT_EQ(shielded->state, CharacterState::Stun);
    EXPECT_EQ(armed->state, CharacterState::Stun);
    RunGameSeconds(0.06);
    EXPECT_EQ(shielded->state, CharacterState::Normal);
    EXPECT_EQ(armed->state, CharacterState::Normal);
}

TEST_F(ItemsTest, ABotsWeaponRunningOutLeavesThePlayersWeaponTargetAndSpreeAlone) {
    CharacterBase* player = MakeCharacter(true, {0, 0, 0});
    CharacterBase* bot = MakeCharacter(false, {20, 0, 0});
    Give(bot, ItemType::Knife);
    EXPECT_EQ(NameColor(bot), engine::Color(1.0f, 0.0f, 0.0f, 1.0f));
    // The bot's knife gets a lead of 2 s, so that it runs out while the player's shotgun still has
    // about 2 of its 8 s left.
    RunGameSeconds(2.0);
    Give(player, ItemType::Shotgun);
    BotAt(player, 2.0f);
    // Both fighters get the same target, 20 units from the player and out of reach of either
    // weapon. It can therefore be lost through the end of a weapon but not through a death.
    engine::GameObject* prey = MakeCharacter(false, {-20, 0, 0})->gameObject();
    player->target = prey;
    bot->target = prey;
    StepPhysics();
    ASSERT_EQ(player->KillingSpree(), 1);

    RunGameSeconds(6.0);
    ASSERT_FALSE(bot->HasWeapon());
    EXPECT_EQ(NameColor(bot), engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_FALSE(bot->target);
    EXPECT_FALSE(bot->sliderWeaponHolder->activeSelf());
    // Losing the weapon leaves this timer at its maximum, not at zero.
    EXPECT_FLOAT_EQ(bot->timeElapseFindTargetPos, CharacterBase::MAX_TIME_ELAPSE);

    EXPECT_TRUE(player->HasWeapon());
    EXPECT_TRUE(player->sliderWeaponHolder->activeSelf());
    // Roughly a quarter of the bar should be left after six of eight seconds, and 0.2 allows for
    // the extra steps.
    EXPECT_GT(Bar(player), 0.2f);
    EXPECT_EQ(player->target.get(), prey);
    EXPECT_EQ(player->KillingSpree(), 1);
}

// --- the start weapon

class StartWeaponTest : public ItemsTest {
  protected:
    // Sets up the match with its supply box template, then the player, and then sends OnGameStart
    // by hand. The "spawn_weapon" preference has to be written before the call, because the tests
    // look at the player as soon as it returns, with no step in between.
    CharacterBase* StartMatch() {
        GameManager* match = MakeMatch(GameState::Play);
        match->supplyBoxTemplate = MakeSupplyBoxTemplate();
        CharacterBase* player = MakeCharacter(true, {0, 0, 0});
        MessageManager::Instance()->SendMessage(Message(ZunMessageType::OnGameStart));
        return player;
    }
};

TEST_F(StartWeaponTest, WithTheOfferTakenThePlayerIsArmedFromTheFirstMomentWithoutAPickup) {
    engine::Preferences::SetInt("spawn_weapon", 1);
    CharacterBase* player = StartMatch();
    ASSERT_TRUE(player->HasWeapon());
    // Which weapon the player gets is left open, so any of the four will do.
    EXPECT_NE(std::find(std::begin(WEAPONS), std::end(WEAPONS), player->weapon->itemType),
              std::end(WEAPONS));
    EXPECT_TRUE(player->sliderWeaponHolder->activeSelf());
    // The tolerance is this tight because no game time has passed since the weapon was handed
    // over.
    EXPECT_NEAR(Bar(player), 1.0f, 1e-6f);
    StepPhysics();
    EXPECT_TRUE(BusOf("OnTakeItem").empty());
    // The sounds of creating the player must account for the whole sound trace, so a pickup sound
    // would make the two counts differ.
    EXPECT_EQ(TraceOf("sound").size(), Sounds("CreatePlayer"));
    // Nothing was left lying on the floor by the way.
    EXPECT_EQ(engine::World::Current()->Components<ItemOnGround>().size(), 0u);
    // The offer holds for this match only if the pre-match panel says so again.
    EXPECT_EQ(engine::Preferences::GetInt("spawn_weapon"), 1);
    RunGameSeconds(8.0);
    // The start weapon runs out after the same eight seconds as one picked up.
    EXPECT_FALSE(player->HasWeapon());
}

TEST_F(StartWeaponTest, WithNoOfferKeptThePlayerStartsUnarmed) {
    // The preference is not written here at all, so a missing value must count as no offer.
    CharacterBase* player = StartMatch();
    EXPECT_FALSE(player->HasWeapon());
    EXPECT_FALSE(player->sliderWeaponHolder->activeSelf());
}

TEST_F(StartWeaponTest, WithTheOfferTurnedDownThePlayerStartsUnarmed) {
    // A stored 0 has to give the same result as no value.
    engine::Preferences::SetInt("spawn_weapon", 0);
    CharacterBase* player = StartMatch();
    EXPECT_FALSE(player->HasWeapon());
    EXPECT_FALSE(player->sliderWeaponHolder->activeSelf());
}

TEST_F(StartWeaponTest, OnlyThePlayerStartsArmed) {
    engine::Preferences::SetInt("spawn_weapon", 1);
    // StartMatch is not used because it would create a player. The same steps are repeated with a
    // bot in the player's place, and with the offer taken.
    GameManager* match = MakeMatch(GameState::Play);
    match->supplyBoxTemplate = MakeSupplyBoxTemplate();
    CharacterBase* bot = MakeCharacter(false, {0, 0, 0});
    MessageManager::Instance()->SendMessage(Message(ZunMessageType::OnGameStart));
    EXPECT_FALSE(bot->HasWeapon());
}

}  // namespace
