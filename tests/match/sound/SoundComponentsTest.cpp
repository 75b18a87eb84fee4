// The components that feed the sound table: footsteps and button clicks.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "match/sound/AudioManager.h"
#include "match/sound/ButtonClickAudio.h"
#include "match/sound/PlayerCharacter.h"
#include "match/sound/SoundTable.h"
#include "match/sound/StepSoundPlayer.h"
#include "support/WorldFixture.h"

using engine::GameObject;

namespace {

// Stands in for the character component: set up as the player's or a bot.
class Character : public engine::Component, public IPlayerCharacter {
  public:
    // Starts as false, so a component that asked while it was being created would take the player
    // for a bot.
    bool player = false;
    bool IsPlayer() const override { return player; }
};

// Each test starts with the standard sound table in place, and sounds are counted in the trace, so
// no audio device is needed here.
class SoundComponentsTest : public testing_support::WorldFixture {
  protected:
    SoundComponentsTest() { engine::Instantiate(SoundTableTemplate()); }

    // A character with its animated model below it, set up in the frame it is made.
    StepSoundPlayer* MakeCharacter(bool isPlayer) {
        GameObject* root = GameObject::Create(isPlayer ? "Player" : "Bot");
        auto* character = root->AddComponent<Character>();
        GameObject* model = GameObject::Create("Model", root);
        auto* steps = model->AddComponent<StepSoundPlayer>();
        character->player = isPlayer;  // the set-up comes after the components were made
        return steps;
    }

    // Counts the trace lines of one type since the start of the test. The numbers are running
    // totals, which is why later checks repeat an earlier count to show that nothing was added.
    size_t Sounds(const std::string& type) const {
        size_t n = 0;
        for (const auto& line : TraceOf("sound")) {
            n += line["type"] == type ? 1 : 0;
        }
        return n;
    }
};

TEST_F(SoundComponentsTest, OnlyThePlayersFootstepsSound) {
    StepSoundPlayer* player = MakeCharacter(true);
    StepSoundPlayer* bot = MakeCharacter(false);
    // MakeCharacter returns before a frame has run. This step gives the components their first
    // frame, after which isPlayer must match the value set late in MakeCharacter.
    Step(1);
    EXPECT_TRUE(player->isPlayer);
    EXPECT_FALSE(bot->isPlayer);
    bot->PlayStepSound();
    bot->PlayStepSound();
    EXPECT_EQ(Sounds("Step"), 0u);
    player->PlayStepSound();
    player->PlayStepSound();
    EXPECT_EQ(Sounds("Step"), 2u);
}

TEST_F(SoundComponentsTest, StepsUnderNoCharacterAreSilentWithAWarning) {
    // There is no IPlayerCharacter above this object, so the search for one comes up empty. That
    // must leave a warning and a silent component, not an error.
    auto* steps = GameObject::Create("Loose")->AddComponent<StepSoundPlayer>();
    Step(1);
    steps->PlayStepSound();
    EXPECT_EQ(Sounds("Step"), 0u);
    EXPECT_TRUE(Logged(engine::LogLevel::Warning, "under no character"));
}

TEST_F(SoundComponentsTest, ButtonWithClickAudioClicksAudiblyUntilTheComponentGoes) {
    GameObject* object = GameObject::Create("PlayButton");
    auto* button = object->AddComponent<engine::Button>();
    auto* clickAudio = object->AddComponent<ButtonClickAudio>();
    auto* silent = GameObject::Create("SilentButton")->AddComponent<engine::Button>();
    // Lets ButtonClickAudio run its first frame before the clicks; the test counts on it listening
    // to the button from here on.
    Step(1);
    button->onClick.Invoke();
    button->onClick.Invoke();
    // This button has no ButtonClickAudio beside it, so three clicks in all give only two sounds.
    silent->onClick.Invoke();
    EXPECT_EQ(Sounds("Click"), 2u);

    engine::Destroy(clickAudio);
    // The frame after Destroy completes the removal. The button outlives the component, so the
    // listener must be gone by then, or a later click would call into a destroyed object.
    Step(1);
    EXPECT_EQ(button->onClick.listenerCount(), 0);
    button->onClick.Invoke();
    EXPECT_EQ(Sounds("Click"), 2u);
}

}  // namespace
