// The character's animation controller: the states the character plays, the ones it goes on
// to by itself, the poses the body shows and the footsteps it makes.

#include <gtest/gtest.h>

#include <stdexcept>

#include "match/character/CharacterAnimator.h"
#include "match/character/CharacterFixture.h"
#include "match/view/CharacterView.h"

namespace {

using State = CharacterAnimator::State;

// Drives characters through PlayAnimation and the "Speed" and "IsSliding" parameters, lets physics
// steps or game seconds pass, and compares two results: the state the animator reports and the
// pose the body view shows. Some tests set the parameters by hand, while others let a hit and its
// recovery drive the animator. Where "Speed" is set by hand and must last, a match that has not
// started keeps the character's own update from overwriting it.
class CharacterAnimatorTest : public testing_support::CharacterFixture {
  protected:
    CharacterPose Pose(const CharacterBase& character) const {
        return character.meshBodyMainCharacter->pose();
    }
};

struct PlayCase {
    // The name as given to PlayAnimation, which must lead to both the state and the pose that
    // follow.
    const char* state;
    State expected;
    CharacterPose pose;
};

class PlayStateTest : public CharacterAnimatorTest,
                      public ::testing::WithParamInterface<PlayCase> {};

TEST_P(PlayStateTest, ShowsItsPoseAtOnce) {
    CharacterBase* character = MakeCharacter(false, {0, 0, 0});
    // No step runs between this call and the checks, so state and pose must both change inside the
    // call.
    character->PlayAnimation(GetParam().state);
    EXPECT_EQ(character->animator->state(), GetParam().expected);
    EXPECT_EQ(Pose(*character), GetParam().pose);
}

INSTANTIATE_TEST_SUITE_P(ContractStates, PlayStateTest,
                         ::testing::Values(PlayCase{"Slide", State::Slide, CharacterPose::Sliding},
                                           PlayCase{"Fall", State::Fall, CharacterPose::Fallen},
                                           PlayCase{"StandUp", State::StandUp,
                                                    CharacterPose::StandingUp}));

TEST_F(CharacterAnimatorTest, UnknownStatesAndParametersAreRefused) {
    CharacterBase* character = MakeCharacter(false, {0, 0, 0});
    EXPECT_THROW(character->PlayAnimation("Dance"), std::invalid_argument);
    // Both parameters exist but are of the other kind: "IsSliding" is a bool and "Speed" a float.
    // A known name used with the wrong setter is refused just like an unknown state, and the
    // animator stays in Idle.
    EXPECT_THROW(character->animator->SetFloat("IsSliding", 1.0f), std::invalid_argument);
    EXPECT_THROW(character->animator->SetBool("Speed", true), std::invalid_argument);
    EXPECT_EQ(character->animator->state(), State::Idle);
}

TEST_F(CharacterAnimatorTest, TheBodyRunsAboveHalfAUnitASecondAndStandsBelow) {
    // Before the start nothing sets "Speed" but the test.
    MakeMatch(GameState::Start);
    CharacterBase* character = MakeCharacter(false, {0, 0, 0});
    // "Speed" holds the squared speed, so half a unit a second is 0.5 * 0.5 = 0.25. The values
    // 0.26 and 0.24 lie just on either side.
    character->animator->SetFloat("Speed", 0.26f);
    StepPhysics();
    EXPECT_EQ(Pose(*character), CharacterPose::Running);
    character->animator->SetFloat("Speed", 0.24f);
    StepPhysics();
    EXPECT_EQ(Pose(*character), CharacterPose::Idle);
}

TEST_F(CharacterAnimatorTest, ASlideLastsWhileIsSlidingHolds) {
    CharacterBase* character = MakeCharacter(false, {0, 0, 0});
    character->PlayAnimation("Slide");
    character->animator->SetBool("IsSliding", true);
    // Ten steps show that the slide does not run out by itself while the flag is set; one step
    // after it is cleared the body stands.
    StepPhysics(10);
    EXPECT_EQ(Pose(*character), CharacterPose::Sliding);
    character->animator->SetBool("IsSliding", false);
    StepPhysics();
    EXPECT_EQ(Pose(*character), CharacterPose::Idle);
}

TEST_F(CharacterAnimatorTest, AFallenCharacterGetsUpOnlyOnceItRecovers) {
    CharacterBase* victim = MakeCharacter(false, {0, 0, 0});
    CharacterBase* attacker = MakeCharacter(false, {2, 0, 0});
    victim->GetHit(false, &attacker->transform());
    // Recovery falls between 1.06 and 1.12 seconds after the hit, so these two runs stop just
    // before and just after it.
    RunGameSeconds(1.06);
    EXPECT_EQ(Pose(*victim), CharacterPose::Fallen);
    RunGameSeconds(0.06);
    EXPECT_EQ(victim->state, CharacterState::Normal);
    EXPECT_EQ(Pose(*victim), CharacterPose::StandingUp);
    // Total time is now 1.08 plus the stand-up time, and 1.14 plus it after the next run. The
    // stand-up must be counted from the recovery, not from the hit, to end between the two.
    RunGameSeconds(CharacterView::STAND_UP_SECONDS - 0.04);
    EXPECT_EQ(Pose(*victim), CharacterPose::StandingUp);
    RunGameSeconds(0.06);
    EXPECT_EQ(Pose(*victim), CharacterPose::Idle);
}

TEST_F(CharacterAnimatorTest, StandingUpWhileStunnedEndsStandingAndNeverFallsBack) {
    CharacterBase* victim = MakeCharacter(false, {0, 0, 0});
    CharacterBase* attacker = MakeCharacter(false, {2, 0, 0});
    victim->GetHit(false, &attacker->transform());
    StepPhysics();
    // Played early, while the stun still holds. The wait below has to end before the recovery,
    // which would otherwise start a stand-up of its own.
    victim->PlayAnimation("StandUp");
    RunGameSeconds(CharacterView::STAND_UP_SECONDS + 0.04);
    EXPECT_EQ(victim->state, CharacterState::Stun);
    // The character is still stunned, yet the body stands: the stun state by itself does not bring
    // the fall back.
    EXPECT_EQ(Pose(*victim), CharacterPose::Idle);
}

TEST_F(CharacterAnimatorTest, OnlyThePlayersRunningBodyMakesFootsteps) {
    MakeMatch(GameState::Start);
    CharacterBase* player = MakeCharacter(true, {0, 0, 0});
    CharacterBase* bot = MakeCharacter(false, {3, 0, 0});
    // 25 is the square of 5 units a second, well into running. The bot runs alone first, so the
    // zero below covers both a running bot and a standing player.
    bot->animator->SetFloat("Speed", 25.0f);
    RunGameSeconds(2.0);
    EXPECT_EQ(Pose(*bot), CharacterPose::Running);
    EXPECT_EQ(Sounds("Step"), 0u);
    player->animator->SetFloat("Speed", 25.0f);
    RunGameSeconds(2.0);
    // 3.2 strides a second, a footfall each.
    EXPECT_GE(Sounds("Step"), 6u);
    // Two seconds at 3.2 strides make 6.4 footfalls, so 6 or 7 depending on where in the stride
    // the count begins.
    EXPECT_LE(Sounds("Step"), 7u);
}

TEST_F(CharacterAnimatorTest, ShownAgainItStartsAfresh) {
    CharacterBase* character = MakeCharacter(false, {0, 0, 0});
    character->PlayAnimation("Fall");
    character->animator->SetBool("IsSliding", true);
    character->animator->SetFloat("Speed", 25.0f);
    // Only the animator's object is switched off and on, after its state and both parameters have
    // been changed. The reset must be done by the time the second call returns, since no step
    // follows.
    character->animator->gameObject()->SetActive(false);
    character->animator->gameObject()->SetActive(true);
    EXPECT_EQ(character->animator->state(), State::Idle);
    EXPECT_EQ(Pose(*character), CharacterPose::Idle);
    EXPECT_FALSE(character->animator->GetBool("IsSliding"));
    EXPECT_FLOAT_EQ(character->animator->GetFloat("Speed"), 0.0f);
}

}  // namespace
