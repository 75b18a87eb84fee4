// The revive offer over a real match, with a stand-in ad network whose answers the tests give:
// the five-second countdown in real time and the loss when it runs out, a revive by video,
// a video closed early, and a reward and a close in either order.

#include "screens/revive/RevivePanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/ui/Animator.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiScript.h"
#include "match/flow/MatchFixture.h"
#include "screens/revive/ReviveCanvas.h"

namespace {

// Runs the revive panel inside a played match and answers its video request by calling the
// network's reward and close callbacks by hand. OpenOffer brings each test to the same point, the
// player dead and the panel shown. From there the offer ends by time running out, by a reward or
// by a close, and the outcome is read from the match: the living characters, the "Lose" sounds and
// the players left. Each test then runs on for some seconds, so that a second, late outcome would
// show.
class RevivePanelTest : public matchtest::MatchFixture {
  protected:
    // Play under way, then the player's first death: the offer is open.
    void OpenOffer() {
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        // The tests that tap for a revive require a ShowVideoAds call, so a video has to be ready
        // beforehand.
        network->rewardReady = true;
        panel = BuildReviveCanvas();
        // The panel is handed over while the match is being set up, so the match already has it
        // when the player dies.
        StartMatch([this](GameManager& m) { m.panelRevive = panel; });
        RunToPlay();
        // The offer is the subject, not the fight: the bots stand where they came in.
        for (CharacterBase* bot : match->charactersAlive) {
            if (!bot->IsPlayer()) {
                bot->speed = 0.0f;
                bot->navAgent->SetSpeed(0.0f);
            }
        }
        RunFor(0.5);
        player = match->Player();
        player->Die();
        ASSERT_TRUE(panel->gameObject()->activeSelf());
        // Taken before another frame runs, so the countdown's limits are measured from the death
        // itself.
        opened = realTime;
    }

    // Reads a revive from the order of the list: the player is its last entry again. The check for
    // an empty list comes first because back() needs an element.
    bool Revived() const {
        return !match->charactersAlive.empty() && match->charactersAlive.back() == player;
    }
    int Losses() const { return Sounds("Lose"); }
    bool PanelShown() const { return panel->gameObject()->activeSelf(); }

    RevivePanel* panel = nullptr;
    CharacterBase* player = nullptr;
    double opened = 0.0;
};

TEST_F(RevivePanelTest, DoingNothingCountsFiveToZeroInRealTimeAndLosesAtFiveAndAHalf) {
    OpenOffer();
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_EQ(panel->animator->playedStates().back(), "Appear");
    // Starts with the text already on show, "5", so that back() has an element and the loop adds
    // only changes.
    std::vector<std::string> shown = {panel->textCountDown->text};
    // The loop ends at 5.4 seconds with no loss yet, and the 0.15 run after it reaches about 5.55,
    // so the loss is pinned to the time between.
    while (realTime < opened + 5.4) {
        Step();
        if (panel->textCountDown->text != shown.back()) {
            shown.push_back(panel->textCountDown->text);
        }
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
    EXPECT_EQ(Sounds("CountDown"), 3 + 5) << "the start's three, then one with each number";
    EXPECT_EQ(Losses(), 0);
    EXPECT_EQ(match->GameState(), GameState::Pause);

    RunFor(0.15);
    EXPECT_EQ(Losses(), 1);
    EXPECT_EQ(match->playerLeft, 3);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(match->GameState(), GameState::Play);
    EXPECT_EQ(panel->animator->playedStates().back(), "Disappear");
    RunFor(0.3);
    EXPECT_FALSE(PanelShown());
    RunFor(2.0);
    EXPECT_EQ(Losses(), 1);
    EXPECT_FALSE(Revived());
}

TEST_F(RevivePanelTest, TheReviveButtonAsksForAVideoWhoseRewardRevivesAtOnce) {
    OpenOffer();
    RunFor(1.2);
    engine::RegisterUiScriptSteps();
    // One step, a tap due 0.01 seconds from now; the two frames that follow give it time to be
    // carried out.
    Play(nlohmann::json::array({{{"at", realTime + 0.01}, {"do", "click"}, {"target", "Revive"}}}));
    Step(2);
    ASSERT_EQ(network->Count("ShowVideoAds"), 1);
    const std::string stoppedAt = panel->textCountDown->text;
    // No frame runs between the reward and the checks below, which is what "at once" means here.
    network->reward();
    EXPECT_TRUE(Revived());
    EXPECT_TRUE(panel->hasWatchedAds);
    EXPECT_EQ(Bus("OnPlayerRevive").size(), 1u);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    bool reported = false;
    // The event is compared first, so "params" is read only from Ad_reward lines.
    for (const auto& line : TraceOf("analytics")) {
        reported = reported || (line["event"] == "Ad_reward" &&
                                line["params"][0] == nlohmann::json::array({"source", "Revive"}));
    }
    EXPECT_TRUE(reported);
    RunFor(0.25 + FRAME);
    EXPECT_FALSE(PanelShown());
    // The close that follows a paid video must not turn into a loss. Six more seconds also pass
    // the 5.5 at which the countdown would have lost.
    network->close();
    RunFor(6.0);
    EXPECT_EQ(panel->textCountDown->text, stoppedAt) << "the countdown stopped";
    EXPECT_EQ(Losses(), 0);
    EXPECT_EQ(match->playerLeft, 4);
}

TEST_F(RevivePanelTest, AVideoClosedEarlyLosesOnceAsWhenTheTimeRunsOut) {
    OpenOffer();
    RunFor(1.0);
    panel->OnClickRevive();
    ASSERT_EQ(network->Count("ShowVideoAds"), 1);
    network->close();
    // A close alone is not yet a loss, since a reward may still follow it; the loss is due once
    // the grace is over, with two frames to spare.
    RunFor(RevivePanel::CLOSE_GRACE_SECONDS + 2 * FRAME);
    EXPECT_EQ(Losses(), 1);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    RunFor(0.3);
    EXPECT_FALSE(PanelShown());
    RunFor(6.0);
    EXPECT_EQ(Losses(), 1) << "the countdown does not lose a second time";
    EXPECT_EQ(match->playerLeft, 3);
    EXPECT_FALSE(Revived());
}

struct AnswerOrder {
    const char* name;
    bool closeFirst;
    double between;  // seconds of real time from the first answer to the second
};

class AnswerOrderTest : public RevivePanelTest,
                        public ::testing::WithParamInterface<AnswerOrder> {};

TEST_P(AnswerOrderTest, AVideoThatPaysOutNeverCountsAsDeclined) {
    OpenOffer();
    RunFor(1.0);
    panel->OnClickRevive();
    ASSERT_EQ(network->Count("ShowVideoAds"), 1);
    // References to the network's own callbacks, so one test body plays both orders.
    auto& first = GetParam().closeFirst ? network->close : network->reward;
    auto& second = GetParam().closeFirst ? network->reward : network->close;
    first();
    // With 0.3 seconds after a close, the late reward can only win while CLOSE_GRACE_SECONDS is
    // longer than that.
    RunFor(GetParam().between);
    second();
    RunFor(3.0);
    EXPECT_TRUE(Revived());
    EXPECT_EQ(Losses(), 0);
    EXPECT_EQ(match->playerLeft, 4);
    EXPECT_EQ(Bus("OnPlayerRevive").size(), 1u);
    EXPECT_FALSE(PanelShown());
}

INSTANTIATE_TEST_SUITE_P(Orders, AnswerOrderTest,
                         ::testing::Values(AnswerOrder{"RewardThenClose", false, 0.0},
                                           AnswerOrder{"CloseThenReward", true, 0.0},
                                           AnswerOrder{"CloseThenALateReward", true, 0.3}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
