// The match overlay over a real match: which panels show before and at the start of play,
// the clock and the head count, and what they keep while the arena is frozen and once the
// match has ended.

#include "screens/hud/GamePlayUI.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/ui/Text.h"
#include "match/flow/MatchFixture.h"
#include "screens/hud/GamePlayCanvas.h"

namespace {

class GamePlayUITest : public matchtest::MatchFixture {
  protected:
    void Start(int countDown = 3, matchtest::RecordingReviveScreen* offer = nullptr) {
        hud = BuildGamePlayCanvas();
        StartMatch([&](GameManager& m) {
            m.gamePlayUI = hud;
            m.countDownStartGame = countDown;
            m.panelRevive = offer;
        });
        Step();
    }

    // Which of wait, hints, countdown and touch blocker show, in that order.
    std::string Panels() const {
        std::string shown;
        for (const auto* panel :
             {&hud->panelWait, &hud->panelTutorial, &hud->panelStart, &hud->blockRaycast}) {
            shown += (*panel)->activeInHierarchy() ? '1' : '0';
        }
        return shown;
    }

    void RunToCount(int count) {
        ASSERT_TRUE(RunUntil(
            [this, count] {
                for (const auto& line : Bus("OnCountDown")) {
                    if (line["data"][0] == count) {
                        return true;
                    }
                }
                return false;
            },
            10.0));
    }

    std::string Clock() const { return hud->textCountDown->text; }
    std::string Count() const { return hud->textCountPlayer->text; }

    GamePlayUI* hud = nullptr;
};

TEST_F(GamePlayUITest, WaitsWithTheHintsCountsDownAndLetsTouchesThroughOncePlayStarts) {
    Start();
    EXPECT_TRUE(hud->gameObject()->activeSelf()) << "the match shows its overlay";
    EXPECT_EQ(Panels(), "1101");
    RunToCount(3);
    EXPECT_EQ(Panels(), "0111");
    EXPECT_EQ(hud->textCountDownStart->text, "3");
    RunToCount(1);
    EXPECT_EQ(hud->textCountDownStart->text, "1");
    EXPECT_EQ(Panels(), "0111");
    RunToCount(0);
    EXPECT_EQ(hud->textCountDownStart->text, "0");
    EXPECT_EQ(Panels(), "0011") << "the hints go at the zero";
    RunToPlay();
    EXPECT_EQ(Panels(), "0000");
}

TEST_F(GamePlayUITest, ACountdownFromZeroShowsOnlyTheZeroAndTakesTheHintsAway) {
    Start(0);
    RunToCount(0);
    EXPECT_EQ(Bus("OnCountDown").size(), 1u);
    EXPECT_EQ(hud->textCountDownStart->text, "0");
    EXPECT_EQ(Panels(), "0011");
}

TEST_F(GamePlayUITest, TheClockShowsMinutesAndSecondsAndTheCountWhoIsLeft) {
    levels->currentLevel = {1, 125, 4};
    Start();
    RunToPlay();
    // A fight could end the match before the clock has had its say: the bots stand still.
    for (CharacterBase* bot : match->charactersAlive) {
        if (!bot->IsPlayer()) {
            bot->speed = 0.0f;
            bot->navAgent->SetSpeed(0.0f);
        }
    }
    // The clock has not run before play; the text lags it by at most a quarter second.
    EXPECT_EQ(Clock(), "2:5");
    EXPECT_EQ(Count(), "4/4");
    RunFor(1.0);
    EXPECT_EQ(Clock(), "2:4");
    RunFor(64.5);
    EXPECT_EQ(Clock(), "0:59");
    match->charactersAlive.at(2)->Die();
    RunFor(0.3);
    EXPECT_EQ(Count(), "3/4");
}

TEST_F(GamePlayUITest, TheClockStandsStillWhileTheReviveOfferIsOpen) {
    matchtest::RecordingReviveScreen offer;
    Start(3, &offer);
    RunToPlay();
    RunFor(1.0);
    match->Player()->Die();
    ASSERT_EQ(offer.shown, 1);
    Step();
    const std::string frozen = Clock();
    RunFor(3.0);
    EXPECT_EQ(Clock(), frozen);
}

TEST_F(GamePlayUITest, AfterTheEndTheClockAndTheCountKeepTheirLastText) {
    levels->currentLevel = {1, 2, 4};
    Start();
    ASSERT_TRUE(RunUntil([this] { return !Bus("OnGameEnd").empty(); }, 10.0));
    Step();
    const std::string clock = Clock();
    EXPECT_EQ(clock, "0:0");
    EXPECT_EQ(Count(), "4/4");
    // A character that leaves now no longer changes the count.
    match->charactersAlive.at(1)->Die();
    RunFor(1.0);
    EXPECT_EQ(Count(), "4/4");
    EXPECT_EQ(Clock(), clock);
}

}  // namespace
