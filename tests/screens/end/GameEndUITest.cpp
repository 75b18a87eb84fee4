// The end-of-match screen over a real match on the small test map: the ranking filled as
// characters go (a revive giving the row back), the result and its experience, the progress
// bar and the new map, the rating question, the way back to the menu with or without double
// coins, and a hidden screen that keeps its hands off the arena.

#include "screens/end/GameEndUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/Preferences.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/VirtualJoystick.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiScript.h"
#include "foundation/startup/GameController.h"
#include "foundation/startup/SceneController.h"
#include "match/flow/MatchFixture.h"
#include "match/view/MapPictures.h"
#include "screens/end/GameEndCanvas.h"
#include "screens/end/ScoreboardElement.h"
#include "screens/gate/InternetChecker.h"
#include "screens/rate/RatePanel.h"

namespace {

using engine::GameObject;

// As many rows as the biggest match of the level table.
constexpr int ROWS = 11;

// Plays matches on the test map up to their end and checks what the end screen shows, saves,
// reports and hands on. A test opens a match, usually writes a level and experience into the save,
// then shows the screen with a chosen number of characters left; the ranking test lets the match
// end by itself. Results are read from the screen's widgets, the record on disk, the recorded
// trace and the controller that carries coins to the menu. The order matters: the match must be
// running before the save is set, and the screen needs a short time to come in before it is
// clicked.
class RecordingRateScreen : public IRateScreen {
  public:
    int shown = 0;
    void Show() override { ++shown; }
    void Hide() override {}
};

class GameEndUITest : public matchtest::MatchFixture {
  protected:
    GameEndUITest() {
        GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        results = GameObject::Create("GameController")->AddComponent<GameController>();
        internet = GameObject::Create("InternetChecker")->AddComponent<InternetChecker>();
        GameObject::Create("SceneController")->AddComponent<SceneController>();
        // Stand-ins for the scenes the way back goes through.
        for (const char* name : {"MainMenu", SceneController::LOADING_SCENE}) {
            // The scenes are empty: loading one leaves its line in the trace, which is what
            // MenuLoaded looks for, and nothing of the real menu runs.
            world->RegisterScene(name, [](engine::Scene&) {});
        }
        engine::RegisterUiScriptSteps();
    }

    // The match under way with `maxPlayer` characters and a clock of `seconds`; the bots stand
    // where they came in, so that who goes when is the test's to say.
    void Open(int maxPlayer = 4, int seconds = 60) {
        // The level has to be set before the match starts, as it fixes the number of characters
        // and the clock. The screen and both recorders are handed over in the set-up callback, so
        // the match has them from its first frame.
        levels->currentLevel = {1, seconds, maxPlayer};
        screen = BuildGameEndCanvas(ROWS);
        StartMatch([this](GameManager& m) {
            m.gameEndUI = screen;
            m.panelRate = &rate;
            m.panelRevive = &revive;
        });
        RunToPlay();
        for (CharacterBase* character : match->charactersAlive) {
            if (!character->IsPlayer()) {
                // Both speeds are cleared, the character's own and that of its navigation agent,
                // so that neither can move the bot.
                character->speed = 0.0f;
                character->navAgent->SetSpeed(0.0f);
                // Keeps the order of charactersAlive and leaves the player out, so a match of ten
                // gives nine bots.
                bots.push_back(character);
            }
        }
        // Drops what the start of the match recorded, so that later counts begin at zero.
        trace.clear();
    }

    // The save as a player who finished the first tutorial on `level` with `exp`.
    void Saved(int level, int exp) {
        // Written straight into the record, with no levelling up on the way. That lets a test set
        // up a state such as five points on level 4, which a normal win would already have turned
        // into a level.
        data->gameData.level = level;
        data->gameData.exp = exp;
        data->CompleteTut(0);
    }

    // Shown as the controller shows it, with this many characters still in the match.
    void ShowWith(int playerLeft, int coins = 100) {
        // Only the number is changed; nobody dies and no rows are filled. The screen decides
        // between victory and defeat by this number, so a test can pick the outcome directly.
        match->playerLeft = playerLeft;
        screen->Show(coins);
    }

    // Reads the file and decodes it instead of looking at the record in memory, so it shows what
    // has really been saved. If the file cannot be read, the decoder gets an empty buffer.
    GameData SavedRecord() const {
        const std::string bytes = engine::AtomicFile::ReadAll(data->dataPath).value_or("");
        return DataManager::DecodeRecord(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }

    GameObject* Button(const std::string& name) const {
        for (engine::Button* button :
             screen->gameObject()->GetComponentsInChildren<engine::Button>()) {
            if (button->gameObject()->name() == name) {
                return button->gameObject();
            }
        }
        // Callers have to check for this before they use the result.
        return nullptr;
    }

    // Uses at(), so a wrong index throws. A negative one turns into a huge size_t and throws as
    // well.
    ScoreboardElement& Row(int i) const { return *screen->elements.at(static_cast<size_t>(i)); }
    bool RowShown(int i) const { return Row(i).gameObject()->activeSelf(); }
    std::string RowName(int i) const { return Row(i).textCharacterName->text; }

    // Counts since Open cleared the trace, not since the start of the test.
    int Analytics(const std::string& event) const {
        int n = 0;
        for (const auto& line : TraceOf("analytics")) {
            n += line["event"] == event ? 1 : 0;
        }
        return n;
    }

    // Looks for the load of the menu itself; the loading scene on the way there does not count.
    bool MenuLoaded() const {
        for (const auto& line : TraceOf("scene")) {
            if (line["op"] == "load" && line["name"] == "MainMenu") {
                return true;
            }
        }
        return false;
    }

    // The click is scheduled 0.01 s ahead of the current real time, and the two frames after it
    // carry the clock past that moment.
    void Click(const char* target) {
        Play(nlohmann::json::array(
            {{{"at", realTime + 0.01}, {"do", "click"}, {"target", target}}}));
        Step(2);
    }

    GameController* results = nullptr;
    InternetChecker* internet = nullptr;
    GameEndUI* screen = nullptr;
    RecordingRateScreen rate;
    matchtest::RecordingReviveScreen revive;
    std::vector<CharacterBase*> bots;
};

TEST_F(GameEndUITest, RowsFillFromTheBottomARevivedPlayerGivesItsRowBackAndSurvivorsTopIt) {
    // Ten characters and a three-second clock, so that the match runs out by itself further down.
    Open(10, 3);
    // The next row to fill, counted from zero: ten characters use rows 0 to 9, and the row at
    // index 10 stays unused.
    EXPECT_EQ(screen->activeElementIndex, 9);
    for (int i = 0; i < ROWS; ++i) {
        EXPECT_FALSE(RowShown(i)) << i;
    }
    ASSERT_EQ(bots.size(), 9u);
    // These attacks give the first of the two bots two kills and the second one, which settles the
    // top two places among the survivors.
    bots[1]->Attack();
    bots[1]->Attack();
    bots[2]->Attack();

    bots[0]->Die();
    EXPECT_TRUE(RowShown(9));
    EXPECT_EQ(RowName(9), bots[0]->CharacterName());
    EXPECT_EQ(Row(9).textCharacterName->color, ScoreboardElement::DEAD_NAME);
    EXPECT_EQ(Row(9).background->color, ScoreboardElement::BOT_BACKGROUND);

    CharacterBase* player = match->Player();
    player->Die();
    ASSERT_EQ(revive.shown, 1);
    EXPECT_EQ(RowName(8), player->CharacterName());
    EXPECT_EQ(Row(8).background->color, ScoreboardElement::PLAYER_BACKGROUND);
    EXPECT_EQ(Row(8).textCharacterName->color, ScoreboardElement::DEAD_NAME);
    // The death took row 8 and moved the index on to 7; the revive moves it back to 8. Without
    // that the player would keep a row among the dead and the survivors would be one row short.
    match->RevivePlayer();
    EXPECT_EQ(screen->activeElementIndex, 8) << "the player's row is free again";

    bots[3]->Die();
    EXPECT_EQ(RowName(8), bots[3]->CharacterName());
    // The row was painted for the player a moment ago, so filling it again has to reset the
    // background as well as the name.
    EXPECT_EQ(Row(8).background->color, ScoreboardElement::BOT_BACKGROUND);

    // The clock has three seconds; the limit of six keeps the test from hanging if the end does
    // not come.
    ASSERT_TRUE(RunUntil([this] { return !Bus("OnGameEnd").empty(); }, 6.0));
    // Eight still in: the two with kills first, then the rest as the controller ranked them.
    ASSERT_EQ(match->charactersAlive.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(RowShown(i)) << i;
        // Rows 0 to 7 must match the controller's ranking exactly. Two of the ten are out, so the
        // survivors end right above the dead rows 8 and 9.
        EXPECT_EQ(RowName(i), match->characterSortByScore[static_cast<size_t>(i)]->CharacterName())
            << i;
        EXPECT_EQ(Row(i).textCharacterName->color, engine::Color::white()) << i;
    }
    EXPECT_EQ(RowName(0), bots[1]->CharacterName());
    EXPECT_EQ(Row(0).textKill->text, "2");
    EXPECT_EQ(RowName(1), bots[2]->CharacterName());
    EXPECT_EQ(RowName(9), bots[0]->CharacterName()) << "the first one out stays last";
    EXPECT_FALSE(RowShown(10)) << "a match of ten leaves the eleventh row empty";
}

// The experience also serves as the mark of a win: the test takes 1 as won and as the expected
// growth of countExp, so a row here has to use 0 or 1.
struct Outcome {
    int playerLeft;
    const char* title;
    int exp;  // after the match, from 0 on level 3
    const char* sound;
};

class OutcomeTest : public GameEndUITest, public ::testing::WithParamInterface<Outcome> {};

TEST_P(OutcomeTest, AtMostThreeLeftIsAVictoryWithAnExperiencePointAndFourADefeat) {
    Open();
    Saved(3, 0);
    // Read before the screen is shown, since a win raises it.
    const int countExp = data->gameData.countExp;
    ShowWith(GetParam().playerLeft);
    EXPECT_EQ(screen->textTitle->text, GetParam().title);
    EXPECT_EQ(screen->isGameWin, GetParam().exp == 1);
    EXPECT_EQ(data->Exp(), GetParam().exp);
    EXPECT_EQ(data->Level(), 3);
    EXPECT_EQ(SavedRecord().exp, GetParam().exp) << "the win is saved at once";
    EXPECT_EQ(Sounds(GetParam().sound), 1);
    const auto events = TraceOf("analytics");
    ASSERT_FALSE(events.empty());
    // The title on the screen is also the name of the analytics event. Its level parameter carries
    // countExp as it stands after the match, so a win reports the raised number.
    EXPECT_EQ(events.back()["event"], GetParam().title);
    EXPECT_EQ(events.back()["params"],
              nlohmann::json::array({{"level", "lv" + std::to_string(data->gameData.countExp)}}));
    EXPECT_EQ(data->gameData.countExp, countExp + GetParam().exp);
}

INSTANTIATE_TEST_SUITE_P(PlayerLeft, OutcomeTest,
                         ::testing::Values(Outcome{3, "Victory", 1, "Win"},
                                           Outcome{4, "Defeated", 0, "Lose"}),
                         [](const auto& test) { return std::string(test.param.title); });

TEST_F(GameEndUITest, ASecondShowInTheSameMatchChangesNothing) {
    Open();
    Saved(2, 1);
    ShowWith(4, 120);
    RunFor(1.5);
    ASSERT_EQ(screen->textCoinEarn->text, "120");
    // Two left would be a victory with 400 coins. If this call took effect, the title, the coins,
    // the experience and the number of analytics events would all differ below.
    ShowWith(2, 400);
    RunFor(1.5);
    EXPECT_EQ(screen->textTitle->text, "Defeated");
    EXPECT_EQ(screen->coinEarn, 120);
    EXPECT_EQ(screen->textCoinEarn->text, "120");
    EXPECT_FALSE(screen->isGameWin);
    EXPECT_EQ(data->Exp(), 1);
    EXPECT_EQ(Analytics("Defeated") + Analytics("Victory"), 1);
}

TEST_F(GameEndUITest, AWinOnLevelTwoWithFourPointsFillsTheBarAndUnlocksTheThirdMap) {
    Open();
    Saved(2, 4);
    ShowWith(3, 200);
    // The fourth point becomes the fifth, which completes level 2: the record moves to level 3
    // with no points before any animation has run.
    EXPECT_EQ(data->Level(), 3);
    EXPECT_EQ(data->Exp(), 0);
    // The picture's index is the level minus one, so level 3 shows index 2. It starts as the
    // MapPictures(false) version and changes to the true one when the notice appears.
    EXPECT_EQ(screen->imageMap->sprite, MapPictures(false)[2]);
    EXPECT_EQ(screen->imageBGMap->sprite, screen->bgOff);
    EXPECT_TRUE(screen->panelProgress->activeSelf());
    EXPECT_TRUE(screen->_5Dot->activeSelf());
    EXPECT_FALSE(screen->_2Dot->activeSelf());
    // The bar still tells of the level before the match, 4 of 5 points, although the record
    // already stands at level 3. Reading the new record here would show an empty bar.
    EXPECT_FLOAT_EQ(screen->sliderProgress->value(), 0.8f);
    EXPECT_FALSE(screen->panelWinNoti->activeSelf());
    EXPECT_EQ(screen->canvasGroup->alpha, 0.0f) << "the screen comes in after a short delay";

    // The coins, the fade and the bar run on real time, even with the arena stopped; the new
    // map waits for game time.
    engine::Time::SetTimeScale(0.0f);
    // A quarter second of delay, then half a second of filling. The bar goes from 0.8 to 1.0 in
    // one second, so it is half way at 0.9 and full 1.25 s after the screen was shown.
    RunFor(0.25 + 0.5);
    EXPECT_EQ(screen->canvasGroup->alpha, 1.0f);
    EXPECT_NEAR(screen->sliderProgress->value(), 0.9f, 0.02f);
    RunFor(0.6);
    EXPECT_FLOAT_EQ(screen->sliderProgress->value(), 1.0f);
    EXPECT_EQ(screen->textCoinEarn->text, "200");
    // More than enough real time for the notice, which must stay hidden as long as game time
    // stands still.
    RunFor(1.0);
    EXPECT_FALSE(screen->panelWinNoti->activeSelf());
    EXPECT_EQ(screen->imageMap->sprite, MapPictures(false)[2]);

    engine::Time::SetTimeScale(1.0f);
    RunFor(0.3);
    EXPECT_TRUE(screen->panelWinNoti->activeSelf());
    EXPECT_EQ(screen->imageMap->sprite, MapPictures(true)[2]);
    EXPECT_EQ(screen->imageBGMap->sprite, screen->bgOn);
}

struct Bar {
    const char* name;
    int level;
    int exp;
    int playerLeft;
    bool twoSteps;
    float before;  // the bar as the screen opens
    float after;   // once it has filled
};

class BarTest : public GameEndUITest, public ::testing::WithParamInterface<Bar> {};

TEST_P(BarTest, TheBarShowsTheStepsOfTheLevelBeforeAndAfterTheMatch) {
    Open();
    Saved(GetParam().level, GetParam().exp);
    ShowWith(GetParam().playerLeft);
    EXPECT_EQ(screen->_2Dot->activeSelf(), GetParam().twoSteps);
    EXPECT_EQ(screen->_5Dot->activeSelf(), !GetParam().twoSteps);
    // Level 1 has two steps and a slider of its own; the other levels tested use the one with
    // five.
    engine::Slider& bar =
        GetParam().twoSteps ? *screen->sliderProgressFor2Dot : *screen->sliderProgress;
    EXPECT_FLOAT_EQ(bar.value(), GetParam().before);
    // Longer than the 1.25 s the bar needs, so the value read next is the final one.
    RunFor(1.5);
    EXPECT_FLOAT_EQ(bar.value(), GetParam().after);
}

// Before and after are points divided by steps. A win on level 4 with two points goes from 2/5 to
// 3/5. A win that completes the level ends at 1.0 instead of dropping to the new level's empty
// bar, and a defeat leaves the value where it was.
INSTANTIATE_TEST_SUITE_P(Levels, BarTest,
                         ::testing::Values(Bar{"FirstWinOfLevelOne", 1, 0, 2, true, 0.0f, 0.5f},
                                           Bar{"LevelUpFromLevelOne", 1, 1, 2, true, 0.5f, 1.0f},
                                           Bar{"WinOnLevelFour", 4, 2, 3, false, 0.4f, 0.6f},
                                           Bar{"DefeatOnLevelOne", 1, 1, 4, true, 0.5f, 0.5f},
                                           Bar{"DefeatOnLevelFive", 5, 3, 4, false, 0.6f, 0.6f}),
                         [](const auto& test) { return std::string(test.param.name); });

struct Progress {
    const char* name;
    int level;
    bool tutorialDone;
    bool shown;
    int picture;  // the map picture's index
};

class ProgressTest : public GameEndUITest, public ::testing::WithParamInterface<Progress> {};

TEST_P(ProgressTest, TheProgressBlockShowsUpToLevelFourteenAfterTheFirstTutorial) {
    Open();
    // Set by hand instead of through Saved, which would complete the first tutorial in the case
    // that needs it open.
    data->gameData.level = GetParam().level;
    if (GetParam().tutorialDone) {
        data->CompleteTut(0);
    }
    // Four left is a defeat, so the level under test does not change while the screen opens.
    ShowWith(4);
    EXPECT_EQ(screen->panelProgress->activeSelf(), GetParam().shown);
    EXPECT_EQ(screen->imageMap->sprite,
              MapPictures(false)[static_cast<size_t>(GetParam().picture)]);
}

// The block disappears from level 15 on. The picture follows the level minus one up to index 13
// and stays there, so levels 15 and 22 show the same map as level 14.
INSTANTIATE_TEST_SUITE_P(Levels, ProgressTest,
                         ::testing::Values(Progress{"Fourteen", 14, true, true, 13},
                                           Progress{"Fifteen", 15, true, false, 13},
                                           Progress{"TwentyTwo", 22, true, false, 13},
                                           Progress{"BeforeTheTutorial", 3, false, false, 2}),
                         [](const auto& test) { return std::string(test.param.name); });

struct Rating {
    const char* name;
    int level;
    int exp;
    int playerLeft;
    int rateUs;  // -1: never asked before
    bool asked;
};

class RatingTest : public GameEndUITest, public ::testing::WithParamInterface<Rating> {};

TEST_P(RatingTest, OnlySomeWinsAskForARatingAndNeverOnceThePlayerRated) {
    // Minus one leaves the preference unset, which is a different case from a stored 0. Both may
    // still be asked; a stored 1 may not.
    if (GetParam().rateUs >= 0) {
        engine::Preferences::SetInt(RatePanel::RATE_US, GetParam().rateUs);
    }
    Open();
    Saved(GetParam().level, GetParam().exp);
    ShowWith(GetParam().playerLeft);
    EXPECT_EQ(rate.shown, GetParam().asked ? 1 : 0);
}

// The points are those before the match. The question comes when a win completes level 1, reaches
// four points on level 2 or reaches three on level 3. The defeat on level 2 already stands at four
// points and is still not asked, so the win itself is needed and not just the total.
INSTANTIATE_TEST_SUITE_P(Wins, RatingTest,
                         ::testing::Values(Rating{"FirstLevelUp", 1, 1, 3, -1, true},
                                           Rating{"FourthWinOfLevelTwo", 2, 3, 3, -1, true},
                                           Rating{"ThirdWinOfLevelThree", 3, 2, 3, 0, true},
                                           Rating{"FirstWinOfLevelTwo", 2, 0, 3, -1, false},
                                           Rating{"FourthWinOfLevelThree", 3, 3, 3, -1, false},
                                           Rating{"DefeatAtLevelTwoWithFour", 2, 4, 4, -1, false},
                                           Rating{"FirstLevelUpAfterRating", 1, 1, 3, 1, false}),
                         [](const auto& test) { return std::string(test.param.name); });

// The number of coins also says whether the player leaves: 0 means that no menu is loaded and
// nothing is handed over.
struct Leaving {
    const char* name;
    const char* button;
    bool rewarded;
    int handedOver;  // coins handed to the menu; 0: the screen stays
};

class LeavingTest : public GameEndUITest, public ::testing::WithParamInterface<Leaving> {};

TEST_P(LeavingTest, ContinueOrAWatchedVideoHandsTheCoinsToTheMenuAndLoadsIt) {
    network->rewardReady = true;
    Open();
    Saved(2, 2);
    ShowWith(4, 180);
    // Lets the screen come in before the click.
    RunFor(0.5);
    Click(GetParam().button);
    if (std::string(GetParam().button) == "DoubleCoins") {
        ASSERT_EQ(network->Count("ShowVideoAds"), 1);
        // The reward is given before the video closes. In the case of a video closed early just
        // the close arrives, and the screen has to stay with no coins handed over.
        if (GetParam().rewarded) {
            network->reward();
        }
        // The screen gives the video no close handler of its own.
        if (network->close) {
            network->close();
        }
    }
    // Time for the way through the loading scene to the menu.
    RunFor(1.5);
    const bool left = GetParam().handedOver > 0;
    EXPECT_EQ(results->coinEarn, GetParam().handedOver);
    EXPECT_EQ(results->shouldSpawnCoinPlyFXInMainMenu, left);
    EXPECT_EQ(internet->hasDoneFirstLevel, left);
    EXPECT_EQ(MenuLoaded(), left);
    EXPECT_EQ(Lines("analytics", "event", "Ad_reward").size(), GetParam().rewarded ? 1u : 0u);
    if (GetParam().rewarded) {
        EXPECT_EQ(Lines("analytics", "event", "Ad_reward")[0]["params"][0],
                  nlohmann::json::array({"source", GameEndUI::DOUBLE_COINS_ADS_NAME}));
    }
}

// The reward doubles the coins earned, 180 to 360; Continue hands over the 180 as they are.
INSTANTIATE_TEST_SUITE_P(Buttons, LeavingTest,
                         ::testing::Values(Leaving{"Continue", "Continue", false, 180},
                                           Leaving{"DoubleCoins", "DoubleCoins", true, 360},
                                           Leaving{"VideoClosedEarly", "DoubleCoins", false, 0}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(GameEndUITest, LeavingLevelsUpASavedFullBarAndSavesBeforeTheMenu) {
    Open();
    // A record an older game left at five points without the level it earns.
    Saved(4, 5);
    data->gameData.coin = 30;
    // A defeat, so no point is added and the level gained below comes from the five points already
    // saved.
    ShowWith(4, 90);
    RunFor(0.5);
    screen->OnClickContinue();
    EXPECT_EQ(data->Level(), 5);
    EXPECT_EQ(data->Exp(), 0);
    // Read straight after the click with no frame between, so the record must be on disk before
    // the change of scene gets under way.
    const GameData saved = SavedRecord();
    EXPECT_EQ(saved.level, 5);
    // The 90 coins of this match are not in the record yet. Adding them here too would pay the
    // player twice.
    EXPECT_EQ(saved.coin, 30) << "the menu adds the coins, not this screen";
    screen->OnClickContinue();
    EXPECT_EQ(CountLogs(engine::LogLevel::Warning), 0) << "a second tap asks for nothing more";
}

TEST_F(GameEndUITest, TheHiddenScreenLetsEveryTouchThroughToTheArena) {
    Open();
    GameObject* continueButton = Button("Continue");
    ASSERT_NE(continueButton, nullptr);
    const engine::Rect area = engine::RectTransform::Of(*continueButton)->ScreenRect();
    const engine::Vector2 middle = engine::RectCenter(area);
    // Tells whether the end screen would take a touch at this point. A hit is often a child such
    // as a button's picture, so each one is followed up through its parents until the screen's own
    // object turns up.
    const auto endScreenAt = [this](engine::Vector2 point) {
        for (const engine::Graphic* graphic : engine::Canvas::Raycast(point)) {
            for (const GameObject* o = graphic->gameObject(); o != nullptr; o = o->parent()) {
                if (o == screen->gameObject()) {
                    return true;
                }
            }
        }
        return false;
    };
    EXPECT_FALSE(endScreenAt(middle));
    // A corner away from the button, to catch a background that covers the whole screen and takes
    // touches while hidden.
    EXPECT_FALSE(endScreenAt({10.0f, 10.0f}));

    // A tap where the button would be steers the player and leaves the match alone.
    engine::VirtualJoystick* joystick = engine::VirtualJoystick::Get("PlayerController");
    ASSERT_NE(joystick, nullptr);
    StepFeeding([&] { engine::Input::Driver::PointerDown(middle); });
    EXPECT_TRUE(joystick->isPressed());
    // Lifted again before the next click, so that the joystick does not still hold the pointer.
    StepFeeding([&] { engine::Input::Driver::PointerUp(middle); });
    // Aims at the button by name while the screen is hidden: no coins may be handed over and no
    // menu loaded.
    Click("Continue");
    EXPECT_EQ(results->coinEarn, 0);
    EXPECT_FALSE(MenuLoaded());

    ShowWith(4);
    RunFor(0.5);
    // The same two points as before, now taken by the screen. This also shows that the checks
    // above did not pass merely because the points were badly chosen.
    EXPECT_TRUE(endScreenAt(middle)) << "shown, it covers the arena";
    EXPECT_TRUE(endScreenAt({10.0f, 10.0f}));
}

}  // namespace
