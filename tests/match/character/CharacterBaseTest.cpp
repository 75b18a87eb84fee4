// A character's set-up, its movement, the slide, the stun and its death, on characters made
// from the game's own template.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Input.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/VirtualJoystick.h"
#include "match/camera/CameraMovement.h"
#include "match/character/CharacterAnimator.h"
#include "match/character/CharacterFixture.h"
#include "match/character/NameController.h"
#include "match/drops/ItemOnGround.h"
#include "match/view/CharacterView.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// What a slide covers per physics step with the template's speeds.
constexpr float SLIDE_STEP = CHARACTER_SLIDE_SPEED_MULTIPLIER * 5.0f * 0.02f;

// Puts characters made by MakeCharacter through set-up, sliding, walking, stun and death, and
// checks them by their public state, their shown parts, the recorded sounds and the messages on
// the bus. Time moves by physics steps or game seconds, with waits that end just before and just
// after a change is due. A slide, a stun and a removal after death can overlap on one character,
// so several tests start one while another is still running. Without a match the character behaves
// as in play; tests that depend on the match state make one first.
class CharacterBaseTest : public testing_support::CharacterFixture {
  protected:
    static bool Shown(const engine::Ref<GameObject>& object) { return object->activeSelf(); }

    // Relies on the template's layout: the first child of panelName carries the text. Both are
    // used without a null check.
    static const engine::TextMesh& NameText(const CharacterBase& character) {
        return *character.panelName->transform()
                    .GetChild(0)
                    ->gameObject()
                    ->GetComponent<engine::TextMesh>();
    }

    // Runs physics steps until the slide is over; how many moves it made.
    int SlideMoves(CharacterBase& character, Vector3 from) {
        // The limit of 200 steps, 4 seconds at 0.02 each, stops the loop if a slide does not end.
        // The longest one counted here makes 51 moves.
        for (int i = 0; i < 200 && character.IsSliding(); ++i) {
            StepPhysics();
        }
        // Turns distance into moves, rounding away float error. This holds for a straight,
        // unblocked slide at the template's speeds, and `from` has to be read before Slide(),
        // because the first move happens inside that call.
        return static_cast<int>(
            std::lround(Distance(from, character.transform().position()) / SLIDE_STEP));
    }
};

struct SetupCase {
    bool isPlayer;
    const char* name;
};

class CharacterSetupTest : public CharacterBaseTest,
                           public ::testing::WithParamInterface<SetupCase> {};

TEST_P(CharacterSetupTest, ShowsThePartsOfItsSideAndNamesItself) {
    const SetupCase c = GetParam();
    // Set-up runs within this call, so everything below is checked before a single step.
    CharacterBase* character = MakeCharacter(c.isPlayer, {1, 0, 4}, 0.0f, c.name);
    EXPECT_EQ(character->IsPlayer(), c.isPlayer);
    EXPECT_EQ(character->CharacterName(), c.name);
    EXPECT_EQ(character->gameObject()->name(), c.name);
    EXPECT_EQ(NameText(*character).text, c.name);
    EXPECT_EQ(character->state, CharacterState::Normal);
    EXPECT_TRUE(character->canSlide);
    EXPECT_FALSE(character->IsSliding());

    // The sides show opposite parts: a bot its shadow and name, the player the circle below and
    // the pointer. The two bars are hidden for both until they are needed.
    EXPECT_EQ(Shown(character->shadow), !c.isPlayer);
    EXPECT_EQ(Shown(character->playerName), !c.isPlayer);
    EXPECT_EQ(Shown(character->downCircle), c.isPlayer);
    EXPECT_EQ(Shown(character->pointer), c.isPlayer);
    EXPECT_FALSE(Shown(character->sliderSlideHolder));
    EXPECT_FALSE(Shown(character->sliderWeaponHolder));
    EXPECT_FALSE(Shown(character->deadAnimation));
    EXPECT_EQ(character->deadAnimation->transform().localPosition(), Vector3(0, 1.17f, 0));
    EXPECT_TRUE(Shown(character->fxStart));
    EXPECT_FALSE(character->HasShield());
    // The bars are filled by their x scale: the weapon bar starts empty at 0 and the slide bar
    // full at 1.
    EXPECT_EQ(character->sliderWeapon->localScale(), Vector3(0, 1, 1));
    EXPECT_EQ(character->sliderSlide->localScale(), Vector3(1, 1, 1));
    // A pitch of -90 degrees reads back as 270, since the angles are reported from 0 to 360.
    EXPECT_NEAR(character->itemHolder->eulerAngles().x, 270.0f, 0.01f);

    EXPECT_TRUE(character->navAgent->enabled());
    EXPECT_FLOAT_EQ(character->navAgent->speed(), character->speed);
    EXPECT_EQ(character->miniMapPivot->color,
              c.isPlayer ? engine::Color(0, 0, 1, 1) : engine::Color(1, 0, 0, 1));
    EXPECT_EQ(NameText(*character).color,
              c.isPlayer ? engine::Color(0, 1, 0, 1) : engine::Color::white());
    EXPECT_EQ(Sounds("CreatePlayer"), 1u);

    // Only the player gets a minimap camera, and it follows the player.
    const auto followers = engine::FindObjectsOfType<CameraMovement>();
    // An assertion that ends the test, because front() below must not be called on an empty list.
    ASSERT_EQ(followers.size(), c.isPlayer ? 1u : 0u);
    if (c.isPlayer) {
        EXPECT_EQ(followers.front()->Player(), &character->transform());
        // With no parent, the camera does not inherit the player's turning; it follows through its
        // own component.
        EXPECT_EQ(followers.front()->transform().parent(), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Sides, CharacterSetupTest,
                         ::testing::Values(SetupCase{true, "Ana"}, SetupCase{false, "Bot"}));

TEST_F(CharacterBaseTest, DeadBodyWearsTheLivingBodysLook) {
    CharacterBase* character = MakeCharacter(false, {1, 0, 4});
    character->meshBodyMainCharacter->bodyColor = engine::Color(0.1f, 0.9f, 0.3f);
    character->meshBodyMainCharacter->pattern = SkinPattern::Dots;
    // The look was changed after MakeCharacter had already run set-up, so a second set-up is
    // needed to carry it over to the dead body.
    character->Setup(false, "Bot");
    const CharacterView& dead = *character->meshesBodyDeadCharacter.front();
    EXPECT_EQ(dead.bodyColor, engine::Color(0.1f, 0.9f, 0.3f));
    EXPECT_EQ(dead.pattern, SkinPattern::Dots);
}

TEST_F(CharacterBaseTest, SubscribesWhileEnabledInItsOrderAndLeavesWhenDisabled) {
    CharacterBase* character = MakeCharacter(false, {1, 0, 4});
    MessageManager* bus = MessageManager::Instance();
    for (const ZunMessageType type :
         {ZunMessageType::OnGameStart, ZunMessageType::OnCharacterKilled, ZunMessageType::OnGameEnd,
          ZunMessageType::OnSpawnItemOnGround, ZunMessageType::OnTakeItem}) {
        const auto subscribers = bus->SubscribersOf(type);
        // Exactly one entry: a character subscribed twice would handle the same message twice.
        EXPECT_EQ(std::count(subscribers.begin(), subscribers.end(), character), 1)
            << EnumName(type);
    }
    // Switching the object off must take the character out of all five lists, so that the bus no
    // longer calls it while it is inactive.
    character->gameObject()->SetActive(false);
    for (const ZunMessageType type :
         {ZunMessageType::OnGameStart, ZunMessageType::OnCharacterKilled, ZunMessageType::OnGameEnd,
          ZunMessageType::OnSpawnItemOnGround, ZunMessageType::OnTakeItem}) {
        const auto subscribers = bus->SubscribersOf(type);
        EXPECT_EQ(std::count(subscribers.begin(), subscribers.end(), character), 0)
            << EnumName(type);
    }
}

// --- the slide

struct SlideCase {
    float jetPackTimeMultiplier;
    // The count includes the move made inside Slide(). Doubling the time gives 51, not 50, so the
    // one number cannot be derived by doubling the other.
    int moves;
};

class SlideLengthTest : public CharacterBaseTest,
                        public ::testing::WithParamInterface<SlideCase> {};

TEST_P(SlideLengthTest, MovesOnceAtOnceThenOncePerPhysicsStep) {
    CharacterBase* character = MakeCharacter(false, {0, 0, 0}, 90.0f);
    character->jetPackTimeMultiplier = GetParam().jetPackTimeMultiplier;
    // Read before Slide(); afterwards the first move would already be included and the count would
    // come out one short.
    const Vector3 start = character->transform().position();
    character->Slide();
    EXPECT_EQ(character->state, CharacterState::Slide);
    EXPECT_TRUE(character->IsSliding());
    // The agent is off for as long as the slide moves the character, and comes back on when the
    // state returns to Normal.
    EXPECT_FALSE(character->navAgent->enabled());
    EXPECT_TRUE(Shown(character->fxSlide));
    // The first move comes in the call itself, along the facing (+x here).
    EXPECT_NEAR(character->transform().position().x - start.x, SLIDE_STEP, 1e-4f);

    EXPECT_EQ(SlideMoves(*character, start), GetParam().moves);
    EXPECT_EQ(character->state, CharacterState::Normal);
    EXPECT_TRUE(character->navAgent->enabled());
    EXPECT_FALSE(character->animator->GetBool("IsSliding"));
    // The trail lingers half a second after the slide.
    EXPECT_TRUE(Shown(character->fxSlide));
    // Half a second plus one physics step of 0.02, so the trail's timer has surely run out.
    RunGameSeconds(0.52);
    EXPECT_FALSE(Shown(character->fxSlide));
}

INSTANTIATE_TEST_SUITE_P(PlainAndJetpack, SlideLengthTest,
                         ::testing::Values(SlideCase{1.0f, 25}, SlideCase{2.0f, 51}));

TEST_F(CharacterBaseTest, NoSecondSlideUntilTheCoolDownBarIsFull) {
    CharacterBase* player = MakeCharacter(true, {0, 0, -5}, 90.0f);
    player->Slide();
    EXPECT_FALSE(player->canSlide);
    EXPECT_TRUE(Shown(player->sliderSlideHolder));
    RunGameSeconds(1.0);
    // Half full after one second means a cool-down of two seconds. The tolerance of 0.02 allows
    // for a step more or less.
    EXPECT_NEAR(player->sliderSlide->localScale().x, 0.5f, 0.02f);

    const Vector3 before = player->transform().position();
    // A lifted finger asks the player to slide. During the cool-down it must do nothing at all, so
    // the position is compared exactly.
    StepFeeding([] { engine::Input::Driver::PointerUp({100, 100}); }, STEP);
    EXPECT_EQ(player->state, CharacterState::Normal);
    EXPECT_EQ(player->transform().position(), before);

    // This brings the total to a little over 1.9 seconds, just short of full; the 0.12 below takes
    // it past two, and the same release then starts a slide.
    RunGameSeconds(0.9);
    EXPECT_FALSE(player->canSlide);
    RunGameSeconds(0.12);
    EXPECT_TRUE(player->canSlide);
    EXPECT_FALSE(Shown(player->sliderSlideHolder));
    StepFeeding([] { engine::Input::Driver::PointerUp({100, 100}); }, STEP);
    EXPECT_EQ(player->state, CharacterState::Slide);
}

struct ReleaseCase {
    const char* label;
    // When false, no match is made and the next field is ignored. The "NoMatch" case shows that a
    // player can slide without one.
    bool withMatch;
    GameState match;
    bool isPlayer;
    bool slides;
};

class ReleaseTest : public CharacterBaseTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(ReleaseTest, LiftingTheFingerSlidesOnlyThePlayerInPlay) {
    const ReleaseCase c = GetParam();
    if (c.withMatch) {
        MakeMatch(c.match);
    }
    CharacterBase* character = MakeCharacter(c.isPlayer, {0, 0, -5}, 90.0f);
    StepFeeding([] { engine::Input::Driver::PointerDown({270, 800}); }, STEP);
    // Read between press and release, so the distance below belongs to the frame of the release
    // alone.
    const Vector3 before = character->transform().position();
    StepFeeding([] { engine::Input::Driver::PointerUp({270, 800}); }, STEP);
    EXPECT_EQ(character->IsSliding(), c.slides);
    // A slide makes its first move in the frame of the release.
    EXPECT_NEAR(Distance(before, character->transform().position()), c.slides ? SLIDE_STEP : 0.0f,
                1e-4f);
}

// The labels become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    States, ReleaseTest,
    ::testing::Values(ReleaseCase{"Play", true, GameState::Play, true, true},
                      ReleaseCase{"NoMatch", false, GameState::Play, true, true},
                      ReleaseCase{"Countdown", true, GameState::Start, true, false},
                      ReleaseCase{"Paused", true, GameState::Pause, true, false},
                      ReleaseCase{"Bot", true, GameState::Play, false, false}),
    [](const auto& param) { return std::string(param.param.label); });

// --- walking

class CharacterWalkTest : public CharacterBaseTest {
  protected:
    // The arena, the screen size and the joystick are in place before a test makes its character.
    // The size also puts the thumb position used below, (270, 700) in pixels, on the screen.
    void SetUp() override {
        BuildTestArena();
        engine::Screen::SetSize(540, 960);
        joystick = GameObject::Create("PlayerController")->AddComponent<engine::VirtualJoystick>();
    }

    // Holds the thumb pushed `up` of the joystick's reach upward for `seconds`.
    void PushUp(float up, double seconds) {
        const engine::Vector2 base{270, 700};
        // Press and push come in separate frames: the first sets the thumb down at the base, the
        // second moves it away from there.
        StepFeeding([base] { engine::Input::Driver::PointerDown(base); }, STEP);
        const float reach = joystick->radiusPixels();
        StepFeeding(
            [=] {
                // Screen y grows downward, so pushing up subtracts. The finger is not lifted
                // afterwards, so the push still holds when this helper returns.
                engine::Input::Driver::PointerMove({base.x, base.y - up * reach});
            },
            STEP);
        RunGameSeconds(seconds);
    }

    engine::VirtualJoystick* joystick = nullptr;
};

struct DeflectionCase {
    // A share of the joystick's reach. The dead zone ends between the two values tried, 0.3 and
    // 0.32.
    float up;
    bool moves;
};

class DeadZoneTest : public CharacterWalkTest,
                     public ::testing::WithParamInterface<DeflectionCase> {};

TEST_P(DeadZoneTest, ASmallPushStandsStillAndALargerOneWalksNorth) {
    CharacterBase* player = MakeCharacter(true, {0, 0, -5});
    StepPhysics();
    // Read after one step, so whatever that first step does to the position is not counted as
    // walking.
    const Vector3 start = player->transform().position();
    PushUp(GetParam().up, 1.0);
    // The stick's value arrives unchanged even inside the dead zone; what the dead zone decides is
    // whether the agent is stopped.
    EXPECT_NEAR(player->vertical, GetParam().up, 1e-3f);
    EXPECT_EQ(player->navAgent->isStopped(), !GetParam().moves);
    const Vector3 moved = player->transform().position() - start;
    if (GetParam().moves) {
        EXPECT_GT(moved.z, 0.5f);
        EXPECT_LT(std::abs(moved.x), 0.05f);
    } else {
        EXPECT_LT(Distance(start, player->transform().position()), 0.05f);
    }
}

INSTANTIATE_TEST_SUITE_P(Deflections, DeadZoneTest,
                         ::testing::Values(DeflectionCase{0.3f, false},
                                           DeflectionCase{0.32f, true}));

TEST_F(CharacterWalkTest, NobodyMovesBeforeTheStartOrWhilePausedAndSpeedKeepsItsValue) {
    GameManager* match = MakeMatch(GameState::Start);
    // West of the middle wall, with open floor ahead to the north.
    CharacterBase* player = MakeCharacter(true, {-5, 0, -5});
    // A marker value that standing still would not produce. Finding 7 later shows that "Speed" was
    // not written at all, rather than written as 0.
    player->animator->SetFloat("Speed", 7.0f);
    const Vector3 start = player->transform().position();
    PushUp(1.0f, 1.0);
    EXPECT_LT(Distance(start, player->transform().position()), 0.01f);
    EXPECT_FLOAT_EQ(player->animator->GetFloat("Speed"), 7.0f);

    // Paused with the clock still running, to see the character itself hold still.
    match->PauseGame();
    engine::Time::SetTimeScale(1.0f);
    RunGameSeconds(0.5);
    EXPECT_LT(Distance(start, player->transform().position()), 0.01f);
    EXPECT_FLOAT_EQ(player->animator->GetFloat("Speed"), 7.0f);

    // The thumb has been held up since the first push, so the player sets off with no new input.
    match->ResumeGame();
    RunGameSeconds(0.5);
    EXPECT_GT(player->transform().position().z - start.z, 1.0f);
    // "Speed" is the squared speed of the agent: running at about 5 units a second.
    EXPECT_GT(player->animator->GetFloat("Speed"), 9.0f);
    EXPECT_NEAR(player->animator->GetFloat("Speed"), player->navAgent->velocity().sqrMagnitude(),
                1e-3f);
}

TEST_F(CharacterWalkTest, ASlideFromARunCoversTheSameGroundAsFromStanding) {
    CharacterBase* player = MakeCharacter(true, {-6, 0, -5}, 90.0f);
    StepFeeding([] { engine::Input::Driver::KeyDown(engine::KeyCode::Right); }, STEP);
    RunGameSeconds(0.3);
    // Makes sure the slide really begins from a run; otherwise the test would repeat the standing
    // case.
    ASSERT_GT(player->navAgent->velocity().x, 4.0f);
    StepFeeding([] { engine::Input::Driver::KeyUp(engine::KeyCode::Right); }, STEP);
    const Vector3 start = player->transform().position();
    player->Slide();
    // The same 25 moves as from standing, so the agent's leftover speed must not be added to the
    // slide.
    EXPECT_EQ(SlideMoves(*player, start), 25);
}

TEST_F(CharacterWalkTest, ALongSlideStopsAtTheWallInsteadOfLeavingTheArena) {
    // At the fastest a slide may be set (a jetpack and the full multiplier), a straight run
    // north from the middle of the arena would cover far more than the arena is long.
    CharacterBase* bot = MakeCharacter(false, {-5, 0, -5});
    // At the template's speed of 5 this is 15 * 5 * 0.02 = 1.5 units a step. With the 51 moves of
    // a doubled time it would cover about 76 units unless the wall stopped it.
    bot->slideSpeedMultiplier = 15.0f;
    bot->jetPackTimeMultiplier = 2.0f;
    bot->Slide();
    for (int i = 0; i < 200 && bot->IsSliding(); ++i) {
        StepPhysics();
    }
    ASSERT_FALSE(bot->IsSliding());
    const Vector3 end = bot->transform().position();
    EXPECT_GT(end.z, 5.0f) << "it slid all the way to the north wall";
    EXPECT_LT(end.z, 7.0f) << "and stopped there, not in or past it";
    // The slide must end where the agent can take over again, so it is checked on the mesh after
    // it has been switched back on.
    StepPhysics(2);
    EXPECT_TRUE(bot->navAgent->isOnNavMesh());
}

TEST_F(CharacterWalkTest, AnAgentOffTheMeshIsPutBackOnIt) {
    // Past the north wall, three units from the walkable floor.
    CharacterBase* bot = MakeCharacter(false, {0, 0, 9.5f});
    // Checked before any step: being placed off the mesh is not corrected by set-up but by the
    // steps that follow.
    EXPECT_FALSE(bot->navAgent->isOnNavMesh());
    StepPhysics(2);
    EXPECT_TRUE(bot->navAgent->isOnNavMesh());
    EXPECT_LT(bot->transform().position().z, 7.0f);
}

// --- stun and recovery

TEST_F(CharacterBaseTest, TwoSlidersThatMeetStunEachOther) {
    // The two stand six units apart on one line and face each other, so their slides must meet.
    CharacterBase* left = MakeCharacter(false, {-3, 0, 4}, 90.0f, "Left");
    CharacterBase* right = MakeCharacter(false, {3, 0, 4}, -90.0f, "Right");
    left->Slide();
    right->Slide();
    // Stops as soon as both are stunned, or after 30 steps if they do not meet, in which case the
    // checks below report it.
    for (int i = 0;
         i < 30 && !(left->state == CharacterState::Stun && right->state == CharacterState::Stun);
         ++i) {
        StepPhysics();
    }
    EXPECT_EQ(left->state, CharacterState::Stun);
    EXPECT_EQ(right->state, CharacterState::Stun);
    // A stun does not end the slide at once; the slide notices it on its next step, so one more is
    // needed here.
    StepPhysics();
    EXPECT_FALSE(left->IsSliding());
    EXPECT_FALSE(right->IsSliding());
}

TEST_F(CharacterBaseTest, AStunLastsFromTheFirstHitAndATouchMeanwhileChangesNothing) {
    CharacterBase* victim = MakeCharacter(false, {0, 0, 4});
    CharacterBase* attacker = MakeCharacter(false, {2, 0, 4}, -90.0f);
    // The first argument is false for a touch, which stuns, and true for a weapon, which kills.
    // The transform tells where the hit came from.
    victim->GetHit(false, &attacker->transform());
    EXPECT_EQ(victim->state, CharacterState::Stun);
    EXPECT_EQ(victim->animator->state(), CharacterAnimator::State::Fall);
    EXPECT_FALSE(victim->navAgent->enabled());
    // It turned to face whoever hit it (+x) and was pushed the other way.
    EXPECT_GT(victim->transform().forward().x, 0.99f);
    EXPECT_LT(victim->rb->velocity().x, -1.0f);

    RunGameSeconds(0.6);
    // Hit again from the north: no new turn, no new push.
    CharacterBase* second = MakeCharacter(false, {0, 0, 7}, 180.0f);
    // Taken right before the second hit with no step in between, so any new push would change it.
    const Vector3 drift = victim->rb->velocity();
    victim->GetHit(false, &second->transform());
    EXPECT_GT(victim->transform().forward().x, 0.99f);
    EXPECT_EQ(victim->rb->velocity(), drift);
    // The time since the first hit is now 1.06 seconds, and 1.12 after the next run. Had the
    // second hit restarted the stun, it would last until about 1.7.
    RunGameSeconds(0.46);
    EXPECT_EQ(victim->state, CharacterState::Stun);
    RunGameSeconds(0.06);
    EXPECT_EQ(victim->state, CharacterState::Normal);
    EXPECT_TRUE(victim->navAgent->enabled());
}

TEST_F(CharacterBaseTest, AShieldTurnsAwayEveryHit) {
    CharacterBase* shielded = MakeCharacter(false, {0, 0, 4});
    CharacterBase* attacker = MakeCharacter(false, {2, 0, 4});
    // The shield has no flag of its own to set here: showing its effect object is what makes
    // HasShield true.
    shielded->fxShield->SetActive(true);
    EXPECT_TRUE(shielded->HasShield());
    shielded->GetHit(false, &attacker->transform());
    // The weapon hit would otherwise kill, so both kinds are tried on the same shield.
    shielded->GetHit(true, &attacker->transform());
    EXPECT_EQ(shielded->state, CharacterState::Normal);
    EXPECT_TRUE(Shown(shielded->mainCharacter));
}

TEST_F(CharacterBaseTest, AStunDuringASlideEndsItAtTheNextStepAndHoldsUntilRecovery) {
    CharacterBase* slider = MakeCharacter(false, {-3, 0, 4}, 90.0f);
    // Placed well away from the slide's path, so the stun comes from the direct call and not from
    // a collision.
    CharacterBase* attacker = MakeCharacter(false, {4, 0, -4});
    slider->Slide();
    StepPhysics(3);
    slider->GetHit(false, &attacker->transform());
    // The hit changes the state but leaves the slide running; its own next step ends it. That end
    // must not put the state back to Normal, as an undisturbed slide does.
    EXPECT_TRUE(slider->IsSliding());
    StepPhysics();
    EXPECT_FALSE(slider->IsSliding());
    EXPECT_EQ(slider->state, CharacterState::Stun);
    // The slide's end switched the agent back on early; the stun still holds.
    EXPECT_TRUE(slider->navAgent->enabled());
    // About 1.02 seconds after the hit, still stunned; the next run reaches 1.12, past the
    // recovery.
    RunGameSeconds(1.0);
    EXPECT_EQ(slider->state, CharacterState::Stun);
    RunGameSeconds(0.1);
    EXPECT_EQ(slider->state, CharacterState::Normal);
}

TEST_F(CharacterBaseTest, KnockBackCarriesAboutOneToTwoBodyWidths) {
    CharacterBase* victim = MakeCharacter(false, {0, 0, 4});
    CharacterBase* attacker = MakeCharacter(false, {0, 0, 6});
    const Vector3 start = victim->transform().position();
    victim->GetHit(false, &attacker->transform());
    // Long enough for the whole push, about the length of the stun. The attacker stands to the
    // north, so the victim must end further south.
    RunGameSeconds(1.1);
    const Vector3 end = victim->transform().position();
    const float bodyWidth = 2.0f * CHARACTER_RADIUS;
    EXPECT_LT(end.z, start.z);
    EXPECT_GT(Distance(start, end), 1.0f * bodyWidth);
    EXPECT_LT(Distance(start, end), 2.0f * bodyWidth);
}

TEST_F(CharacterBaseTest, TouchingAWallTellsABotToChooseAgainSooner) {
    BuildTestArena();
    // Pushed from the south into the north wall.
    CharacterBase* bot = MakeCharacter(false, {3, 0, 6.2f});
    CharacterBase* attacker = MakeCharacter(false, {3, 0, 4.5f});
    StepPhysics();
    // Cleared right before the push, so the value below comes from the wall. An exact 1.5 also
    // means that the half second of running adds nothing to it.
    bot->timeElapseFindTargetPos = 0.0f;
    bot->GetHit(false, &attacker->transform());
    RunGameSeconds(0.5);
    EXPECT_FLOAT_EQ(bot->timeElapseFindTargetPos, 1.5f);
}

TEST_F(CharacterBaseTest, ATutorialTargetStaysPutUntilAWeaponKillsIt) {
    CharacterBase* target = MakeCharacter(false, {2, 0, 4}, 0.0f, "Target");
    target->SetupTutorial();
    StepPhysics();
    // Checked after a step. A target without a rigidbody cannot be pushed, which is why it stays
    // in place when it is hit.
    EXPECT_FALSE(target->rb);
    const Vector3 where = target->transform().position();

    CharacterBase* slider = MakeCharacter(false, {-2, 0, 4}, 90.0f, "Slider");
    slider->Slide();
    // Enough for a full slide of 25 steps, about half a second, to reach the target four units
    // away.
    RunGameSeconds(0.6);
    EXPECT_EQ(target->state, CharacterState::Stun);
    EXPECT_LT(Distance(where, target->transform().position()), 1e-3f);
    // Now over two seconds into the stun, about twice what an ordinary character needs to recover:
    // a tutorial target does not recover.
    RunGameSeconds(2.0);
    EXPECT_EQ(target->state, CharacterState::Stun);

    // Being stunned already protects from a second touch but not from a weapon.
    target->GetHit(true, &slider->transform());
    EXPECT_EQ(target->state, CharacterState::Killed);
}

// --- death

TEST_F(CharacterBaseTest, DeathLeavesTheMatchAndTheBodyLiesUntilThreeSecondsOfGameTime) {
    GameManager* match = MakeMatch(GameState::Play);
    CharacterBase* bot = MakeCharacter(false, {0, 0, 4});
    CharacterBase* other = MakeCharacter(false, {3, 0, 4});
    // The list is filled by hand, so the test knows exactly who should remain after the death.
    match->charactersAlive = {bot, other};
    // What the others see of the death when they hear of it.
    struct Witness : IMessageHandle {
        std::vector<bool> stillListed;
        std::vector<CharacterState> states;
        // Runs while the death is being announced, so it records what a subscriber sees at that
        // moment and not what is true once Die() has returned.
        void Handle(const Message& message) override {
            auto* dead = message.data->front().AsObject<CharacterBase>();
            const auto& alive = GameManager::Instance()->charactersAlive;
            stillListed.push_back(std::find(alive.begin(), alive.end(), dead) != alive.end());
            states.push_back(dead->state);
        }
    } witness;
    MessageManager::Instance()->AddSubcriber(ZunMessageType::OnCharacterKilled, &witness);

    bot->Die();
    // The witness is a local, so the bus must let go of it before the test returns. It is done
    // ahead of the checks because a failed ASSERT leaves the function at once.
    MessageManager::Instance()->RemoveSubcriber(ZunMessageType::OnCharacterKilled, &witness);
    // Sets the order inside Die(): the character leaves the list and becomes Killed first, and the
    // message goes out after that.
    EXPECT_EQ(witness.stillListed, std::vector<bool>{false});
    EXPECT_EQ(witness.states, std::vector<CharacterState>{CharacterState::Killed});
    EXPECT_EQ(match->charactersAlive, std::vector<CharacterBase*>{other});
    ASSERT_EQ(BusOf("OnCharacterKilled").size(), 1u);
    EXPECT_EQ(Sounds("Death"), 1u);
    EXPECT_TRUE(Shown(bot->deadAnimation));
    for (const engine::Ref<GameObject>& hidden :
         {engine::Ref<GameObject>(bot->animator->gameObject()), bot->mainCharacter, bot->shadow,
          engine::Ref<GameObject>(bot->panelName->gameObject())}) {
        EXPECT_FALSE(hidden->activeSelf()) << hidden->name();
    }
    EXPECT_FALSE(bot->navAgent->enabled());
    EXPECT_FLOAT_EQ(bot->navAgent->speed(), 0.0f);
    EXPECT_FLOAT_EQ(bot->animator->GetFloat("Speed"), 0.0f);

    // A frozen clock holds the body in view however long the real time.
    engine::Time::SetTimeScale(0.0f);
    // Ten real seconds pass but no game time, so the three seconds before the removal have not
    // begun to count.
    RunFor(10.0);
    EXPECT_TRUE(bot->gameObject()->activeSelf());
    engine::Time::SetTimeScale(1.0f);
    // 2.9 seconds of game time, then 3.02 after the next run, on either side of the removal.
    RunGameSeconds(2.9);
    EXPECT_TRUE(bot->gameObject()->activeSelf());
    RunGameSeconds(0.12);
    EXPECT_FALSE(bot->gameObject()->activeSelf());
}

TEST_F(CharacterBaseTest, ARevivedPlayerStartsAfreshWhereItIsPut) {
    CharacterBase* player = MakeCharacter(true, {0, 0, 4}, 0.0f, "Ana");
    player->fxSpeed->SetActive(true);
    player->fxShield->SetActive(true);
    // Dying in the middle of a slide leaves the slide, its cool-down and its trail unfinished, so
    // set-up has all of them to clear.
    player->Slide();
    StepPhysics(2);
    player->Die();
    // One of the three seconds is used up, leaving the removal pending for two more when the
    // player is revived.
    RunGameSeconds(1.0);

    player->transform().SetPosition({0, 0, -4});
    // Revived facing east: what it carries must sit as on a player set up facing north.
    player->transform().SetRotation(engine::Quaternion::Euler(0.0f, 90.0f, 0.0f));
    // Revival is the same Setup call on the same object; it has to undo what Die() hid and set to
    // 0.
    player->Setup(true, "Ana");
    // Comparing where the up vector ends avoids relying on Euler angles, which can describe one
    // rotation in several ways. A holder pitched in world space would get a different local
    // rotation here, because the player faces east.
    const Vector3 holderUp = player->ItemHolder()->localRotation() * Vector3(0, 1, 0);
    const Vector3 pitchedUp = engine::Quaternion::Euler(-90.0f, 0.0f, 0.0f) * Vector3(0, 1, 0);
    EXPECT_LT(Distance(holderUp, pitchedUp), 1e-4f)
        << "the holder is pitched against the character";
    EXPECT_EQ(player->state, CharacterState::Normal);
    EXPECT_FALSE(player->IsSliding());
    EXPECT_TRUE(player->canSlide);
    EXPECT_TRUE(player->navAgent->enabled());
    EXPECT_FLOAT_EQ(player->navAgent->speed(), 5.0f);
    EXPECT_TRUE(Shown(player->mainCharacter));
    EXPECT_TRUE(player->panelName->gameObject()->activeSelf());
    EXPECT_FALSE(Shown(player->deadAnimation));
    EXPECT_FALSE(Shown(player->fxSpeed));
    EXPECT_FALSE(Shown(player->fxSlide));
    EXPECT_FALSE(player->HasShield());
    // The removal that was pending when the player fell no longer comes.
    RunGameSeconds(3.0);
    EXPECT_TRUE(player->gameObject()->activeSelf());
}

TEST_F(CharacterBaseTest, KilledMidSlideItStillKnocksOverWhoeverTouchesIt) {
    CharacterBase* slider = MakeCharacter(false, {-3, 0, 4}, 90.0f, "Slider");
    slider->Slide();
    StepPhysics(2);
    slider->Die();
    // Death does not end the slide: the flag stays set and the cool-down does not finish. That
    // flag is what lets the body still stun whoever touches it.
    EXPECT_TRUE(slider->IsSliding());
    EXPECT_FALSE(slider->canSlide);
    const Vector3 body = slider->transform().position();
    // 0.8 units ahead of the body, close enough to touch it within two steps without the passer
    // moving by itself.
    CharacterBase* passer = MakeCharacter(false, {body.x + 0.8f, 0, body.z}, 0.0f, "Passer");
    StepPhysics(2);
    EXPECT_EQ(passer->state, CharacterState::Stun);
}

TEST_F(CharacterBaseTest, TheMatchsEndFreezesEveryoneWhereTheyStand) {
    CharacterBase* character = MakeCharacter(false, {0, 0, 4});
    // Gives the end of the match something to stop: a running slide, its routine and its animation
    // flag.
    character->Slide();
    MessageManager::Instance()->SendMessage(Message(ZunMessageType::OnGameEnd));
    EXPECT_EQ(character->state, CharacterState::Killed);
    EXPECT_FALSE(character->enabled());
    EXPECT_FALSE(character->navAgent->enabled());
    EXPECT_FLOAT_EQ(character->navAgent->speed(), 0.0f);
    EXPECT_FALSE(character->animator->GetBool("IsSliding"));
    // Read straight after the message with no step between, so the handler itself must stop the
    // routines.
    EXPECT_EQ(character->runningRoutineCount(), 0u);
    // The body stays in view, unlike after Die(), although the state is Killed in both cases.
    EXPECT_TRUE(Shown(character->mainCharacter));
    const auto listening = MessageManager::Instance()->SubscribersOf(ZunMessageType::OnGameEnd);
    // The character leaves the list while this very message is being delivered, so the bus has to
    // cope with a subscriber going away in the middle of a send.
    EXPECT_EQ(std::count(listening.begin(), listening.end(), character), 0);
}

TEST_F(CharacterBaseTest, APickupSoundsAndIsAnnounced) {
    CharacterBase* character = MakeCharacter(false, {0, 0, 4});
    auto* item = GameObject::Create("Item")->AddComponent<ItemOnGround>();
    item->itemType = ItemType::Shotgun;
    // The sound is chosen by the item and not by its type, so it is set here separately.
    item->pickUpClip = AudioType::GunReload;
    character->TakeItem(item);
    EXPECT_EQ(Sounds("GunReload"), 1u);
    const auto taken = BusOf("OnTakeItem");
    ASSERT_EQ(taken.size(), 1u);
    // The message carries the item's type, recorded by name, as its one piece of data.
    EXPECT_EQ(taken.front()["data"], nlohmann::ordered_json::array({"Shotgun"}));
}

}  // namespace
