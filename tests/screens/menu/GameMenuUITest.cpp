// The main menu over a run's managers: the progress display and the map picture for each
// level, the coins of the last match flying in while the counter waits and counts, one count
// at a time, the character model and its rebuilds, the camera on the way to a shop and back,
// and play before and after the tutorial, with and without the start weapon.

#include "screens/menu/GameMenuUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/io/Preferences.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Animator.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "match/character/CharacterBase.h"
#include "match/character/HatModel.h"
#include "match/view/CharacterView.h"
#include "match/view/MapPictures.h"
#include "screens/menu/MenuFixture.h"
#include "screens/menu/StartPanel.h"
#include "screens/shop/SkinPanel.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// Runs the main menu over real managers, with only the ad network faked. A test first changes the
// player record, the worn skins or the stored preferences, then OpenMenu builds the menu and runs
// its first frame; later changes reach it as bus messages or taps. Results are read from the
// menu's own objects and from logged lines for sounds, scene loads and analytics, whose times are
// compared with the game clock. Timed checks allow a frame or two, because things change only when
// a frame runs.
constexpr float NEAR = 1e-3f;

class GameMenuUITest : public menutest::MenuFixture {
  protected:
    double Now() const { return engine::Time::time(); }
    const std::string& Shown() const { return menu->coinText->text; }
    // Reads the children of the effects layer afresh at each call. The pointers are good only
    // until the next frame, as a coin is destroyed when it lands.
    std::vector<GameObject*> FlyingCoins() const {
        std::vector<GameObject*> coins;
        for (engine::Transform* child : menu->fxLayer->transform().children()) {
            coins.push_back(child->gameObject());
        }
        return coins;
    }
    StartPanel* StartPanelShown() const { return engine::FindObjectOfType<StartPanel>(); }
    CharacterView* Body() const {
        return menu->skinModel->GetComponent<CharacterBase>()->meshBodyMainCharacter.get();
    }
    // Stores the choice before announcing it, so a listener that asks the manager while handling
    // the message already gets the new one. The id must exist in the catalogue for that type,
    // because the lookup is dereferenced at once.
    void ChangeTo(SkinType type, int id) {
        const Skin& entry = *skins->GetSkinById(type, id);
        if (type == SkinType::Hat) {
            skins->SetHatIndex(id);
        } else {
            skins->SetSkinIndex(id);
        }
        Send(ZunMessageType::OnChangeSkin, {MessageValue::Record<Skin>(entry, entry.name)});
        Step();
    }
    // True if one logged event of that name carries the parameter with exactly this value. Each
    // parameter is a pair, name first and value second, and the value is compared as text.
    bool Reported(const char* event, const char* name, const std::string& value) const {
        for (const auto& line : Lines("analytics", "event", event)) {
            for (const auto& param : line["params"]) {
                if (param[0] == name && param[1] == value) {
                    return true;
                }
            }
        }
        return false;
    }
};

struct ProgressCase {
    const char* name;
    int level;
    int exp;
    bool twoSteps;
    // The expected slider position: points gained over points needed. Level 1 needs one point, so
    // 1 gives 1.0; the later levels here need five, so 3 gives 0.6 and 4 gives 0.8.
    float value;
    bool progressShown;
    // Index into the map pictures, counted from 0: level 2 shows picture 1 and level 14 shows
    // picture 13, where levels 15 and 40 stay too.
    int picture;
};

class ProgressTest : public GameMenuUITest, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(ProgressTest, TheBarsAndTheMapFollowTheLevel) {
    const ProgressCase& c = GetParam();
    PastTutorial(c.level, c.exp);
    OpenMenu();
    EXPECT_EQ(menu->_2Dot->activeSelf(), c.twoSteps);
    EXPECT_EQ(menu->_5Dot->activeSelf(), !c.twoSteps);
    // Each dot group has its own slider, so the value must be read from the one whose group is on.
    const engine::Slider* shown =
        c.twoSteps ? menu->sliderProgressFor2Dot.get() : menu->sliderProgress.get();
    EXPECT_NEAR(shown->value(), c.value, NEAR);
    EXPECT_EQ(menu->panelProgress->activeSelf(), c.progressShown);
    ASSERT_EQ(menu->mapSprites.size(), static_cast<size_t>(MAP_PICTURE_COUNT));
    EXPECT_EQ(menu->imageMap->sprite, MapPictures(true).at(static_cast<size_t>(c.picture)));
}

INSTANTIATE_TEST_SUITE_P(
    Levels, ProgressTest,
    ::testing::Values(ProgressCase{"FirstLevelWithItsOnePoint", 1, 1, true, 1.0f, true, 0},
                      ProgressCase{"FirstLevelFromNothing", 1, 0, true, 0.0f, true, 0},
                      ProgressCase{"SecondLevelThreeOfFive", 2, 3, false, 0.6f, true, 1},
                      ProgressCase{"FourteenthLevelItsOwnMap", 14, 4, false, 0.8f, true, 13},
                      ProgressCase{"FifteenthLevelNoMoreProgress", 15, 2, false, 0.4f, false, 13},
                      ProgressCase{"FarBeyondTheLastMap", 40, 0, false, 0.0f, false, 13}),
    [](const auto& test) { return std::string(test.param.name); });

// Follows the whole effect on one clock that starts at the logged data change. Coins set off at 0,
// 0.05, 0.10, 0.15 and 0.20 s and each flies for half a second, so the last lands near 0.7 s. The
// counter starts at 0.5 s and takes another half second, with its sounds at 0.5 to 0.9 s.
TEST_F(GameMenuUITest, CoinsOfTheMatchFlyFromPlayToTheCounterWhichCountsUpHalfASecondLater) {
    PastTutorial(2);
    data->SetCoin(300);
    game->shouldSpawnCoinPlyFXInMainMenu = true;
    game->coinEarn = 120;
    OpenMenu();
    EXPECT_FALSE(game->shouldSpawnCoinPlyFXInMainMenu);
    // The record already holds 300 + 120 = 420 while the text still says 300: the coins are paid
    // at once and only the display lags.
    EXPECT_EQ(data->Coin(), 420);
    EXPECT_EQ(Shown(), "300");
    const auto changes = Bus("OnDataChange");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0]["data"][0], "increase");
    const double started = changes[0]["t"].get<double>();

    const Vector2 from = menu->playButton->ScreenCenter();
    const Vector2 to = menu->targetT->ScreenCenter();
    std::vector<double> launched;
    // Refs rather than plain pointers, because a Ref turns false once its object is destroyed; the
    // check after the loop relies on that.
    std::vector<engine::Ref<GameObject>> coins;
    std::vector<std::string> counted = {Shown()};
    double firstCount = 0.0;
    Vector2 lastSeen;
    // Long enough for the last coin to land and for the count to end at about 1.0 s.
    while (Now() < started + 1.2) {
        for (GameObject* coin : FlyingCoins()) {
            // A coin not met before was launched in the frame just run, so this is the moment to
            // check that it starts at the play button.
            if (std::find(coins.begin(), coins.end(), engine::Ref<GameObject>(coin)) ==
                coins.end()) {
                coins.emplace_back(coin);
                launched.push_back(Now());
                const Vector2 at = engine::RectTransform::Of(*coin)->ScreenCenter();
                EXPECT_NEAR(at.x, from.x, 1.0f);
                EXPECT_NEAR(at.y, from.y, 1.0f);
                EXPECT_NEAR(coin->transform().localScale().x, 0.9f, NEAR);
            }
        }
        // Keeps the first coin's position for as long as it exists, so lastSeen ends as its final
        // sighting. That falls shortly before arrival, which is why the target is checked to
        // within a tenth of the way.
        if (!coins.empty() && coins.front()) {
            lastSeen = engine::RectTransform::Of(*coins.front().get())->ScreenCenter();
        }
        if (Shown() != counted.back()) {
            // Zero means not set yet, so only the first change of the text is timed.
            firstCount = firstCount == 0.0 ? Now() : firstCount;
            EXPECT_GT(std::stoi(Shown()), std::stoi(counted.back()));
            counted.push_back(Shown());
        }
        if (Now() >= started + 0.45 && Now() <= started + 0.5) {
            EXPECT_EQ(Shown(), "300") << "the counter waits half a second";
        }
        Step();
    }
    ASSERT_EQ(launched.size(), 5u);
    for (size_t i = 0; i < launched.size(); ++i) {
        // One coin every 0.05 s. A launch is noticed only at a frame, hence the tolerance of one
        // frame.
        EXPECT_NEAR(launched[i] - started, 0.05 * static_cast<double>(i), FRAME + 1e-6);
    }
    // Each coin is gone about when it arrives, half a second after it set off.
    EXPECT_NEAR(lastSeen.x, to.x, 0.1f * std::abs(to.x - from.x));
    EXPECT_NEAR(lastSeen.y, to.y, 0.1f * std::abs(to.y - from.y));
    for (const auto& coin : coins) {
        EXPECT_FALSE(coin);
    }
    EXPECT_EQ(Shown(), "420");
    EXPECT_GT(counted.size(), 3u) << "it counts through the numbers between";
    EXPECT_NEAR(firstCount - started, 0.5, 2 * FRAME);
    const std::vector<double> ups = Sounds("Up");
    ASSERT_EQ(ups.size(), 5u);
    for (size_t i = 0; i < ups.size(); ++i) {
        EXPECT_NEAR(ups[i] - started, 0.5 + 0.1 * static_cast<double>(i), FRAME + 1e-6);
    }
}

struct CountCase {
    const char* name;
    DataChangeType type;
    const char* sound;
    // Seconds between the message and the start of the count.
    double wait;
};

class CountTest : public GameMenuUITest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(CountTest, TheCounterWaitsThenCountsToTheCoinsInHalfASecondWithFiveSounds) {
    // The coins fall from 250 to 100 in both cases, even the one sent as an increase: the message
    // type, not the direction of the change, picks the wait and the sound.
    data->SetCoin(250);
    OpenMenu();
    data->SetCoin(100);
    const double sent = Now();
    Send(ZunMessageType::OnDataChange, {GetParam().type});
    // The wait, then the half second of counting, then two frames to spare for the last number to
    // be written.
    RunFor(GetParam().wait + 0.5 + 2 * FRAME);
    EXPECT_EQ(Shown(), "100");
    const std::vector<double> sounds = Sounds(GetParam().sound);
    ASSERT_EQ(sounds.size(), 5u);
    for (size_t i = 0; i < sounds.size(); ++i) {
        EXPECT_NEAR(sounds[i] - sent, GetParam().wait + 0.1 * static_cast<double>(i), FRAME + 1e-6);
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, CountTest,
                         ::testing::Values(CountCase{"CoinsAddedWaitHalfASecond",
                                                     DataChangeType::increase, "Up", 0.5},
                                           CountCase{"CoinsSpentWaitAFrame", DataChangeType::reduce,
                                                     "Down", 1.0 / 60.0}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(GameMenuUITest, ASecondChangeDuringTheWaitStopsTheFirstCountAndItsSounds) {
    OpenMenu();
    data->SetCoin(500);
    Send(ZunMessageType::OnDataChange, {DataChangeType::increase});
    RunFor(0.2);
    const double second = Now();
    Send(ZunMessageType::OnDataChange, {DataChangeType::increase});
    // This lands at 0.65 s after the first change. Its count would have begun at 0.5 s, and the
    // second one begins at 0.2 + 0.5 = 0.7 s, so a counter that still stands proves the first was
    // stopped.
    RunFor(0.45);
    EXPECT_EQ(Shown(), "0") << "the first count would have begun 0.3 s after the second change";
    EXPECT_TRUE(Sounds("Up").empty());
    RunFor(1.0);
    EXPECT_EQ(Shown(), "500");
    const std::vector<double> ups = Sounds("Up");
    // Five and not ten: the replaced count must not leave its own sounds behind.
    ASSERT_EQ(ups.size(), 5u);
    EXPECT_NEAR(ups.front() - second, 0.5, FRAME + 1e-6);
}

TEST_F(GameMenuUITest, TheModelIsTheWornSkinThatOnlyShowsWithTheWornHatOnIt) {
    skins->SetSkinIndex(3);
    skins->SetHatIndex(2);
    OpenMenu();
    Step();
    GameObject* model = menu->skinModel.get();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->parent(), menu->gameObject());
    EXPECT_EQ(model->transform().localPosition(), GameMenuUI::MODEL_POSITION);
    EXPECT_EQ(model->transform().localScale(), Vector3::one());
    const auto* character = model->GetComponent<CharacterBase>();
    ASSERT_NE(character, nullptr);
    // The model is a full match character used for show, so its behaviour is off and it has no
    // body for physics to move.
    EXPECT_FALSE(character->enabled());
    EXPECT_EQ(model->GetComponent<engine::Rigidbody>(), nullptr);
    const auto& children = model->transform().children();
    for (size_t i = 0; i < children.size(); ++i) {
        // Only the first two children stay on; everything else that belongs to a character in a
        // match is hidden.
        EXPECT_EQ(children[i]->gameObject()->activeSelf(), i < 2)
            << children[i]->gameObject()->name();
    }
    EXPECT_EQ(Body()->bodyColor, skins->GetSkinById(SkinType::Skin, 3)->look.primary);

    GameObject* hat = menu->hatModel.get();
    ASSERT_NE(hat, nullptr);
    EXPECT_EQ(hat->transform().parent(), character->itemHolder);
    EXPECT_EQ(hat->transform().localScale(), Vector3(0.02f, 0.02f, 0.02f));
    EXPECT_EQ(hat->GetComponent<HatModel>()->shape,
              skins->GetSkinById(SkinType::Hat, 2)->look.shape);
    EXPECT_EQ(CountLogs(engine::LogLevel::Warning) + CountLogs(engine::LogLevel::Error), 0);
}

TEST_F(GameMenuUITest, AHatChoiceReplacesOnlyTheHatAndASkinChoiceRebuildsWithTheHatBackOn) {
    OpenMenu();
    // Refs to the first body and hat, so that the test can tell an object that was kept from one
    // that was destroyed and built anew.
    const engine::Ref<GameObject> body(menu->skinModel.get());
    const engine::Ref<GameObject> firstHat(menu->hatModel.get());

    ChangeTo(SkinType::Hat, 2);
    const HatShape crown = skins->GetSkinById(SkinType::Hat, 2)->look.shape;
    EXPECT_EQ(menu->skinModel.get(), body.get());
    EXPECT_FALSE(firstHat);
    ASSERT_TRUE(menu->hatModel);
    EXPECT_EQ(menu->hatModel->GetComponent<HatModel>()->shape, crown);

    ChangeTo(SkinType::Skin, 5);
    // The old body is destroyed, and the hat must be put on the new one without a new hat choice
    // being sent.
    EXPECT_FALSE(body);
    ASSERT_TRUE(menu->skinModel);
    EXPECT_EQ(skins->SkinIndex(), 5);
    EXPECT_EQ(Body()->bodyColor, skins->GetSkinById(SkinType::Skin, 5)->look.primary);
    EXPECT_EQ(menu->hatModel->GetComponent<HatModel>()->shape, crown);
    EXPECT_EQ(menu->hatModel->transform().parent(),
              menu->skinModel->GetComponent<CharacterBase>()->itemHolder);
    EXPECT_EQ(Body()->hat, crown) << "the body the menu shows wears the chosen hat";
}

struct ShopCase {
    const char* button;
    SkinType type;
};

class OpenShopTest : public GameMenuUITest, public ::testing::WithParamInterface<ShopCase> {};

// The same panel class serves both shops, told apart by its skinType. Each camera move is given
// its full time plus two frames, since position and size reach their final values only in the
// frame that completes the move.
TEST_P(OpenShopTest, TheCameraBacksOffForTheShopAndComesBackWhenItCloses) {
    OpenMenu();
    Click(GetParam().button);
    const SkinPanel* panel = engine::FindObjectOfType<SkinPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->skinType, GetParam().type);
    RunFor(GameMenuUI::ZOOM_SECONDS + 2 * FRAME);
    EXPECT_EQ(camera->transform().position(), menu->posCamZoomOut);
    EXPECT_NEAR(camera->cam->orthographicSize, GameMenuUI::ZOOM_OUT_SIZE, NEAR);
    Click("ShopClose");
    RunFor(GameMenuUI::ZOOM_SECONDS + 2 * FRAME);
    EXPECT_EQ(camera->transform().position(), menu->posCamZoomIn);
    EXPECT_NEAR(camera->cam->orthographicSize, GameMenuUI::ZOOM_IN_SIZE, NEAR);
}

INSTANTIATE_TEST_SUITE_P(Shops, OpenShopTest,
                         ::testing::Values(ShopCase{"SkinShop", SkinType::Skin},
                                           ShopCase{"HatShop", SkinType::Hat}),
                         [](const auto& test) { return std::string(test.param.button); });

TEST_F(GameMenuUITest, BeforeTheTutorialPlayStartsTheFirstRowAtOnceWithTheTypedName) {
    // Progress that would matter after the tutorial: level 2 with 3 points would then mean row 5 *
    // 2 - 4 + 3 = 9. Before it, row 0 is used whatever the progress, though the arena loaded is
    // still that of level 2.
    data->gameData.level = 2;
    data->gameData.exp = 3;
    OpenMenu();
    menu->inputFieldName->SetText("Astro");
    Click("Play");
    EXPECT_EQ(StartPanelShown(), nullptr);
    EXPECT_EQ(engine::Preferences::GetString("player_name"), "Astro");
    EXPECT_EQ(levels->currentLevel, levels->GetLevelDataById(0));
    EXPECT_TRUE(Reported("Start", "level", data->LevelLabel()));
    RunFor(1.5);
    EXPECT_EQ(LoadedScenes(), std::vector<std::string>{"2"});
}

TEST_F(GameMenuUITest, AnEmptyNameIsStoredAsTyped) {
    engine::Preferences::SetString("player_name", "Old");
    OpenMenu();
    EXPECT_EQ(menu->inputFieldName->text(), "Old");
    menu->inputFieldName->SetText("");
    Click("Play");
    // Both checks are needed to tell a stored name from a missing key, for which the fallback
    // "absent" would come back.
    EXPECT_TRUE(engine::Preferences::HasKey("player_name"));
    EXPECT_EQ(engine::Preferences::GetString("player_name", "absent"), "");
}

TEST_F(GameMenuUITest, AfterTheTutorialPlayOffersTheWeaponAndNoThanksStartsWithout) {
    PastTutorial(3, 2);
    // A weapon left over from an earlier offer. Opening the new offer must set it back to 0, or
    // declining would still arm the player.
    engine::Preferences::SetInt(CharacterBase::SPAWN_WEAPON, 1);
    OpenMenu();
    Click("Play");
    StartPanel* panel = StartPanelShown();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Sounds("Reward").size(), 1u);
    // The fallback of -1 differs from both stored values, so a missing key cannot pass for a 0.
    EXPECT_EQ(engine::Preferences::GetInt(CharacterBase::SPAWN_WEAPON, -1), 0);
    EXPECT_EQ(panel->animator->playedStates(), std::vector<std::string>{"Appear"});
    EXPECT_TRUE(LoadedScenes().empty());

    Click("NoThanks");
    // Five rows per level from level 2 on, with row 0 for level 1: level 3 with 2 points is row 15
    // - 4 + 2 = 13.
    EXPECT_EQ(levels->currentLevel, levels->GetLevelDataById(5 * 3 - 4 + 2));
    EXPECT_TRUE(Reported("Start", "level", data->LevelLabel()));
    RunFor(1.5);
    EXPECT_EQ(LoadedScenes(), std::vector<std::string>{"3"});
    EXPECT_EQ(engine::Preferences::GetInt(CharacterBase::SPAWN_WEAPON, -1), 0);
}

TEST_F(GameMenuUITest, TheStartWeaponVideoArmsThePlayerForTheMatchOfTheLevel) {
    PastTutorial(4);
    // Lets the fake network offer a video; without this the weapon button shows none, as the test
    // after this one checks.
    network->rewardReady = true;
    OpenMenu();
    Click("Play");
    Click("StartWeapon");
    ASSERT_EQ(network->Count("ShowVideoAds"), 1);
    EXPECT_TRUE(LoadedScenes().empty()) << "nothing starts before the video pays out";
    // Pays out by hand, which separates the request for the video from its reward. Only the reward
    // stores the weapon and starts the match.
    network->reward();
    EXPECT_EQ(engine::Preferences::GetInt(CharacterBase::SPAWN_WEAPON, -1), 1);
    EXPECT_TRUE(Reported("Ad_reward", "source", "Weapon"));
    // Level 4 with no points: 5 * 4 - 4 + 0 = 16.
    EXPECT_EQ(levels->currentLevel, levels->GetLevelDataById(16));
    RunFor(1.5);
    EXPECT_EQ(LoadedScenes(), std::vector<std::string>{"4"});
}

TEST_F(GameMenuUITest, WithoutAVideoThePanelStaysUntilClosedAndCloseTakesItAwaySlowly) {
    PastTutorial(2);
    OpenMenu();
    Click("Play");
    // Held as a Ref because closing destroys the panel, and the last checks must still be able to
    // ask whether it exists.
    const engine::Ref<StartPanel> panel(StartPanelShown());
    Click("StartWeapon");
    RunFor(1.0);
    EXPECT_EQ(network->Count("ShowVideoAds"), 0);
    EXPECT_TRUE(panel);
    EXPECT_TRUE(LoadedScenes().empty());
    Click("StartClose");
    EXPECT_EQ(panel->animator->playedStates().back(), "Disappear");
    // The panel must survive 0.25 s after the tap and be gone 0.1 s later, which leaves its
    // closing animation time to play.
    RunFor(0.25);
    EXPECT_TRUE(panel);
    RunFor(0.1);
    EXPECT_FALSE(panel);
    EXPECT_TRUE(LoadedScenes().empty());
    EXPECT_EQ(engine::Preferences::GetInt(CharacterBase::SPAWN_WEAPON, -1), 0);
}

TEST_F(GameMenuUITest, FromLevelSixteenOnPlayLoadsSomeArena) {
    PastTutorial(22);
    OpenMenu();
    Click("Play");
    Click("NoThanks");
    RunFor(1.5);
    const std::vector<std::string> loaded = LoadedScenes();
    ASSERT_EQ(loaded.size(), 1u);
    // Past level 15 the arena is drawn at random, so only the range can be checked here.
    EXPECT_GE(std::stoi(loaded[0]), 1);
    EXPECT_LE(std::stoi(loaded[0]), 15);
}

TEST(StartPanelMapTest, EachLevelUpToFifteenHasItsArenaAndLaterOnesDrawAnyOfTheFifteen) {
    for (int level = 1; level <= 15; ++level) {
        EXPECT_EQ(StartPanel::MapSceneName(level), std::to_string(level));
    }
    // Seeds the generator anew at each call, so two calls must give the same list as long as the
    // draw depends on nothing else.
    const auto draws = [] {
        engine::Random::InitState(11);
        std::vector<std::string> names;
        for (int i = 0; i < 300; ++i) {
            // Runs through levels 16 to 55, so the draw is tried on many levels and not only on
            // the first one past the fixed arenas.
            names.push_back(StartPanel::MapSceneName(16 + i % 40));
        }
        return names;
    };
    const std::vector<std::string> names = draws();
    std::set<int> seen;
    for (const std::string& name : names) {
        seen.insert(std::stoi(name));
    }
    EXPECT_EQ(*seen.begin(), 1);
    EXPECT_EQ(*seen.rbegin(), 15);
    // With 1 the smallest and 15 the largest, fifteen different numbers mean that no arena is left
    // out. The 300 draws give each about twenty chances.
    EXPECT_EQ(seen.size(), 15u);
    EXPECT_EQ(draws(), names) << "the same seed draws the same arenas";
}

}  // namespace
