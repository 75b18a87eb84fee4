// The match controller on a real arena: making the characters, the countdown, the clock and
// the head count that end a match, the first death and the revive, the ranking and the coins,
// the drop waves, and levels that ask for more characters than a map can start.

#include "match/flow/GameManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <vector>

#include "MatchFixture.h"
#include "data/LevelData.h"
#include "engine/core/Time.h"
#include "engine/io/Resources.h"

namespace {

using engine::Vector3;
using matchtest::RecordingReviveScreen;

// Runs whole matches frame by frame on a loaded map and reads the outcome from the match's fields,
// the traced bus messages and sounds, and the log. StartMatch sets a match up, with an optional
// hook that plugs in recording screens; RunUntil and RunToPlay then carry it to the phase under
// test. Deaths, revives and pickups are triggered by direct calls, so the tests decide when they
// happen. The drop-wave tests stop the match's own routines and start a single wave themselves.
// The coin and spawn-point tests need no running match, as they call static functions.
class RecordingEndScreen : public IGameEndScreen {
  public:
    // Keeps one entry per call, so comparing it with a list of one amount also proves that the
    // screen was shown once.
    std::vector<int> shown;
    void Show(int coinEarn) override { shown.push_back(coinEarn); }
    void Hide() override {}
};

class GameManagerTest : public matchtest::MatchFixture {};

double T(const engine::Trace::Line& line) {
    return line["t"].get<double>();
}

// Height is set to zero on both sides, so a character standing a little above or below its spawn
// point still counts as being on it.
float FlatDistance(Vector3 a, Vector3 b) {
    return Vector3::Distance({a.x, 0.0f, a.z}, {b.x, 0.0f, b.z});
}

TEST_F(GameManagerTest, MakesThePlayerFirstThenTheBotsEachOnAPointOfItsOwn) {
    StartMatch();
    EXPECT_EQ(match->GameState(), GameState::Start);
    // The head count comes from the level and is set before the spawning awaited below has
    // finished, so it is not a count of the characters made so far.
    EXPECT_EQ(match->playerLeft, 4);
    EXPECT_FLOAT_EQ(match->TimeLeft(), 60.0f);
    ASSERT_TRUE(RunUntil([this] { return !Bus("OnCompleteSpawnCharacter").empty(); }, 3.0));
    const double spawned = T(Bus("OnCompleteSpawnCharacter").front());
    // The spawning waits 0.3 seconds and then between 0.05 and 0.3 for each of four characters:
    // 0.5 seconds at least and 1.5 at most. The upper bound adds four frames because a wait ends
    // on a frame boundary.
    EXPECT_GE(spawned, 0.3 + 4 * 0.05 - 1e-3);
    EXPECT_LE(spawned, 0.3 + 4 * 0.3 + 4 * FRAME);

    ASSERT_EQ(match->charactersAlive.size(), 4u);
    CharacterBase* player = match->charactersAlive.front();
    EXPECT_TRUE(player->IsPlayer());
    EXPECT_EQ(match->Player(), player);
    EXPECT_EQ(camera->Player(), &player->transform());
    EXPECT_LT(FlatDistance(player->transform().position(), *map.playerSpawnPosition), 0.1f);
    std::vector<Vector3> places;
    for (size_t i = 1; i < match->charactersAlive.size(); ++i) {
        CharacterBase* bot = match->charactersAlive[i];
        EXPECT_FALSE(bot->IsPlayer());
        const Vector3 at = bot->transform().position();
        EXPECT_TRUE(std::any_of(map.spawnPositions.begin(), map.spawnPositions.end(),
                                [at](Vector3 p) { return FlatDistance(at, p) < 0.1f; }));
        EXPECT_GE(FlatDistance(at, *map.playerSpawnPosition), 0.1f);
        // Compares with the bots already visited, which covers each pair once; the player's own
        // point is checked separately above.
        for (const Vector3 other : places) {
            EXPECT_GE(FlatDistance(at, other), 0.1f) << "two characters share a point";
        }
        places.push_back(at);
    }
    // The hat sits on the holder at its fiftieth.
    ASSERT_FALSE(player->ItemHolder()->children().empty());
    EXPECT_FLOAT_EQ(player->ItemHolder()->children().front()->localScale().x, 0.02f);
}

TEST_F(GameManagerTest, CountsDownThreeToZeroASecondApartAndStartsPlayASecondAfterTheZero) {
    StartMatch();
    // Stops at the first count, the moment to check that the controls are still hidden. Going
    // straight to play would skip it.
    RunUntil([this] { return !Bus("OnCountDown").empty(); }, 3.0);
    EXPECT_FALSE(match->inputCanvas->activeSelf());
    RunToPlay();

    const auto counts = Bus("OnCountDown");
    ASSERT_EQ(counts.size(), 4u);
    // Exact equality is meant: the first count goes out in the very frame in which spawning
    // completes.
    EXPECT_EQ(T(counts[0]), T(Bus("OnCompleteSpawnCharacter").front()));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(counts[i]["data"][0], 3 - i);
        if (i > 0) {
            // A wait of a second ends on the first frame at or after it is due, so a gap may be up
            // to a frame longer.
            EXPECT_NEAR(T(counts[i]) - T(counts[i - 1]), 1.0, FRAME + 1e-6);
        }
    }
    std::vector<std::string> sounds;
    for (const auto& line : TraceOf("sound")) {
        if (line["type"] == "CountDown" || line["type"] == "StartGame") {
            sounds.push_back(line["type"]);
            // The sound was just added, so the list's size less one is the index of the count it
            // belongs to: the first sound pairs with 3, the fourth with 0.
            EXPECT_EQ(T(line), T(counts[sounds.size() - 1]));
        }
    }
    EXPECT_EQ(sounds,
              (std::vector<std::string>{"CountDown", "CountDown", "CountDown", "StartGame"}));
    const auto start = Bus("OnGameStart");
    ASSERT_EQ(start.size(), 1u);
    EXPECT_NEAR(T(start[0]) - T(counts[3]), 1.0, FRAME + 1e-6);
    EXPECT_EQ(match->GameState(), GameState::Play);
    EXPECT_TRUE(match->inputCanvas->activeSelf());
}

TEST_F(GameManagerTest, ALevelTimeOfZeroEndsRightAfterTheCountdownThenAsksForTheAd) {
    // The values are the level row, the seconds of play and the number of characters, so the clock
    // has already run out when play begins.
    levels->currentLevel = {1, 0, 4};
    data->gameData.level = 10;
    network->interstitialReady = true;
    StartMatch();
    ASSERT_TRUE(RunUntil([this] { return match->GameState() == GameState::End; }, 10.0));
    const auto start = Bus("OnGameStart");
    const auto end = Bus("OnGameEnd");
    ASSERT_EQ(start.size(), 1u);
    ASSERT_EQ(end.size(), 1u);
    // The loop ends in the frame play starts; the ranking comes a frame later, the end one
    // more frame on.
    EXPECT_EQ(end[0]["frame"].get<int>() - start[0]["frame"].get<int>(), 2);
    EXPECT_FALSE(match->inputCanvas->activeSelf());
    EXPECT_EQ(match->characterSortByScore.size(), 4u);

    // Nothing at 0.95 seconds after the end and one call at 1.05 places the ad a second after the
    // match.
    RunFor(0.95);
    EXPECT_EQ(network->Count("ShowInterstitial"), 0);
    RunFor(0.1);
    ASSERT_EQ(network->Count("ShowInterstitial"), 1);
    EXPECT_EQ(match->runningRoutineCount(), 0u) << "the end stops every routine";
    // Plays the part of the ad being closed, by calling the callback by hand; the report looked
    // for below is made in answer to it.
    network->interstitialClose();
    bool reported = false;
    for (const auto& line : TraceOf("analytics")) {
        reported = reported || line["event"] == "Ad_full";
    }
    EXPECT_TRUE(reported) << "the closed interstitial is reported to the facade";
}

struct HeadCountCase {
    const char* name;
    bool playerLeaves;
};

class HeadCountTest : public GameManagerTest,
                      public ::testing::WithParamInterface<HeadCountCase> {};

TEST_P(HeadCountTest, OneCharacterLeftEndsTheMatchWithinAFrame) {
    // With two characters, either one leaving brings the head count to one, so both cases share
    // the same ending.
    levels->currentLevel = {1, 60, 2};
    RecordingReviveScreen offer;
    StartMatch([&](GameManager& m) { m.panelRevive = &offer; });
    RunToPlay();
    RunFor(0.5);
    CharacterBase* player = match->Player();
    CharacterBase* bot = match->charactersAlive.at(1);
    // A bot's death counts at once. The player's first death opens the revive offer and counts
    // only after it is declined, so this branch needs the extra calls.
    if (GetParam().playerLeaves) {
        player->Die();
        ASSERT_EQ(offer.shown, 1);
        // Declined, in the order the offer closes: the arena runs again, then the player loses.
        match->ResumeGame();
        offer.onCloseWithoutRevive();
    } else {
        bot->Die();
    }
    // Checked before any frame runs: the count changes inside the call itself, while the clock
    // notices it a step later.
    EXPECT_EQ(match->playerLeft, 1);
    Step();
    const float stopped = match->TimeLeft();
    // The three frames also leave room for the ranking and the end message, which follow the
    // stopped clock on later frames.
    Step(3);
    EXPECT_EQ(match->TimeLeft(), stopped) << "the clock stopped at its next step";
    ASSERT_EQ(Bus("OnGameEnd").size(), 1u);
    EXPECT_EQ(match->GameState(), GameState::End);
}

INSTANTIATE_TEST_SUITE_P(Leavers, HeadCountTest,
                         ::testing::Values(HeadCountCase{"Bot", false},
                                           HeadCountCase{"Player", true}),
                         [](const auto& test) { return std::string(test.param.name); });

// While the offer is open the player is neither alive in play nor counted as lost. The decline
// settles it: the head count falls, the player enters the ranking and the losing sound plays.
TEST_F(GameManagerTest, TheFirstDeathFreezesTheArenaAndADeclinedReviveLosesOnceWhilePlayGoesOn) {
    levels->currentLevel = {1, 20, 4};
    RecordingReviveScreen offer;
    StartMatch([&](GameManager& m) { m.panelRevive = &offer; });
    RunToPlay();
    RunFor(0.5);
    CharacterBase* player = match->Player();
    player->Die();
    EXPECT_EQ(offer.shown, 1);
    EXPECT_TRUE(match->hasRevive);
    EXPECT_EQ(match->GameState(), GameState::Pause);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_FALSE(match->inputCanvas->activeSelf());
    // Still four, and the ranking is empty: the death is held back until the offer is answered,
    // because a revive would otherwise have to undo both.
    EXPECT_EQ(match->playerLeft, 4);
    EXPECT_TRUE(match->characterSortByScore.empty());
    const float frozen = match->TimeLeft();
    RunFor(2.0);
    EXPECT_EQ(match->TimeLeft(), frozen);

    match->ResumeGame();
    offer.onCloseWithoutRevive();
    EXPECT_EQ(match->playerLeft, 3);
    ASSERT_EQ(match->characterSortByScore.size(), 1u);
    EXPECT_EQ(match->characterSortByScore.front(), player);
    EXPECT_EQ(Sounds("Lose"), 1);
    RunFor(2.0);
    // Two seconds of play should take two from the clock; the check asks for 1.9 to leave room for
    // frame boundaries.
    EXPECT_LT(match->TimeLeft(), frozen - 1.9f) << "the bots play on";
    EXPECT_TRUE(Bus("OnGameEnd").empty());
    ASSERT_TRUE(RunUntil([this] { return match->GameState() == GameState::End; }, 20.0));
    // The end of the match must not play the sound a second time for a player who has already
    // lost.
    EXPECT_EQ(Sounds("Lose"), 1);
    EXPECT_EQ(Bus("OnGameEnd").size(), 1u);
    // The player fell first. Later deaths are ranked ahead of earlier ones and survivors ahead of
    // the dead, so the last place stays the player's however the bots fare.
    EXPECT_EQ(match->characterSortByScore.back(), player);
    EXPECT_EQ(match->characterSortByScore.size(), 4u);
}

TEST_F(GameManagerTest, AReviveComesBackAtLeastFiveUnitsFromWhereThePlayerFell) {
    RecordingReviveScreen offer;
    StartMatch([&](GameManager& m) { m.panelRevive = &offer; });
    RunToPlay();
    CharacterBase* player = match->Player();
    // A player who has not named itself plays under a drawn name, and comes back under it.
    const std::string name = player->CharacterName();
    player->Die();
    // The death takes the player out of this list at once, even though the head count still
    // includes them while the offer is open.
    ASSERT_EQ(match->charactersAlive.size(), 3u);
    match->RevivePlayer();
    EXPECT_EQ(player->CharacterName(), name);
    EXPECT_EQ(match->charactersAlive.size(), 4u);
    // The revived player is added at the end, so after a revive the front of the list is no longer
    // the player; Player() still finds them.
    EXPECT_EQ(match->charactersAlive.back(), player);
    EXPECT_EQ(Bus("OnPlayerRevive").size(), 1u);
    EXPECT_EQ(match->GameState(), GameState::Play);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_TRUE(match->inputCanvas->activeSelf());
    EXPECT_EQ(player->state, CharacterState::Normal);

    // Fallen on each spawn point in turn: the search walks on, wrapping round, to one far
    // enough away.
    for (const Vector3 fell : map.spawnPositions) {
        // The player does not die in these rounds, and RevivePlayer adds an entry each time.
        // Taking the old one out by hand keeps the player from being listed twice.
        std::erase(match->charactersAlive, player);
        player->transform().SetPosition(fell);
        match->RevivePlayer();
        const Vector3 back = player->transform().position();
        // The search measures from where the player stands when RevivePlayer is called, so setting
        // the position is enough to stand for a fall there.
        EXPECT_GE(Vector3::Distance(back, fell), 5.0f);
        EXPECT_TRUE(std::find(map.spawnPositions.begin(), map.spawnPositions.end(), back) !=
                    map.spawnPositions.end());
    }
    // The warning belongs to the fallback, so its absence shows that each round found a point by
    // the normal search.
    EXPECT_FALSE(Logged(engine::LogLevel::Warning, "No spawn point"));
}

TEST_F(GameManagerTest, WithEverySpawnPointCloseToTheFallTheReviveTakesTheDrawnOneAndSaysSo) {
    RecordingReviveScreen offer;
    StartMatch([&](GameManager& m) { m.panelRevive = &offer; });
    RunToPlay();
    CharacterBase* player = match->Player();
    const Vector3 fell = player->transform().position();
    // All three points lie one unit from the fall, well inside the five that a revive asks for, so
    // the search goes round without success.
    const std::vector<Vector3> near = {fell + Vector3(1, 0, 0), fell + Vector3(0, 0, 1),
                                       fell + Vector3(-1, 0, 0)};
    // Replaces the match's own points after the characters have been placed, so only the revive
    // sees the crowded set.
    match->spawnPositions = near;
    player->Die();
    match->RevivePlayer();
    const Vector3 back = player->transform().position();
    // Even the fallback must be one of the given points; the player is not left at the place of
    // the fall.
    EXPECT_TRUE(std::find(near.begin(), near.end(), back) != near.end());
    EXPECT_TRUE(Logged(engine::LogLevel::Warning, "No spawn point lies 5 units"));
}

TEST_F(GameManagerTest, RanksByKillsWithBotsBeforeThePlayerOnATieThenTheDeadLatestFirst) {
    // The order expected below holds only while nobody has a kill, so play is kept to four
    // seconds.
    levels->currentLevel = {1, 4, 5};
    RecordingEndScreen end;
    StartMatch([&](GameManager& m) { m.gameEndUI = &end; });
    RunToPlay();
    // A copy taken while everyone lives, since the dead leave the match's list. Index 0 is the
    // player and 1 to 4 are the bots in the order they were made.
    const std::vector<CharacterBase*> made = match->charactersAlive;
    made[2]->Die();
    // Puts the two deaths in different frames, so it is clear which came later: bot 3 must rank
    // ahead of bot 2.
    Step();
    made[3]->Die();
    ASSERT_TRUE(RunUntil([this] { return match->GameState() == GameState::End; }, 10.0));
    // Nobody has a kill yet: every survivor ties.
    EXPECT_EQ(match->characterSortByScore,
              (std::vector<CharacterBase*>{made[1], made[4], made[0], made[3], made[2]}));
    // Two of five gone, no kills: 2 × 10 + 50.
    EXPECT_EQ(end.shown, std::vector<int>{70});
}

TEST(CoinEarnTest, PaysForKillsTheDeadAndTheBestSpree) {
    // 2 kills, a best spree of 2, 6 of 10 characters gone.
    EXPECT_EQ(GameManager::CoinEarn(2, 6, 2), 30 + 60 + 40 + 50);
    // With nothing achieved the fixed 50 is still paid, so the result is never read as an empty
    // match.
    EXPECT_EQ(GameManager::CoinEarn(0, 0, 0), 50);
}

// An oversized level is cut down and logged, not refused, and the cut has to reach every count
// derived from it.
TEST_F(GameManagerTest, ALevelAskingForMoreCharactersThanTheMapCanStartPlaysWithWhatFits) {
    const int most = GameManager::MostCharacters(map.spawnPositions, map.playerSpawnPosition);
    levels->currentLevel = {7, 60, most + 5};
    StartMatch();
    EXPECT_TRUE(Logged(engine::LogLevel::Error,
                       "Level row 7 asks for " + std::to_string(most + 5) + " characters"));
    EXPECT_EQ(match->MaxPlayer(), most);
    // Had the head count kept the number asked for, it could not fall to one: with five too many,
    // it would still stand at six when a single character is left.
    EXPECT_EQ(match->playerLeft, most);
    // The limit is longer than in the four-character test because each further character adds its
    // own wait.
    ASSERT_TRUE(RunUntil([this] { return !Bus("OnCompleteSpawnCharacter").empty(); }, 15.0));
    EXPECT_EQ(match->charactersAlive.size(), static_cast<size_t>(most));
}

TEST(SpawnPointsTest, EveryShippedMapStartsTheLargestMatchOfTheLevelTable) {
    const std::optional<std::string> text = engine::Resources::LoadText("level_data");
    ASSERT_TRUE(text.has_value());
    const LevelDataWrapper table = LevelDataWrapper::FromJson(*text, "level_data.json");
    int largest = 0;
    for (const LevelData& row : table.levelDatas) {
        largest = std::max(largest, row.maxPlayer);
    }
    // With an empty table the largest match would be 0 and any map would pass the comparison
    // below.
    ASSERT_GT(largest, 0);
    int maps = 0;
    for (const auto& file :
         std::filesystem::directory_iterator(std::filesystem::path(SA_ASSETS_DIR) / "maps")) {
        const MapData map = MapData::Load(file.path());
        SCOPED_TRACE(map.name);
        EXPECT_GE(GameManager::MostCharacters(map.spawnPositions, map.playerSpawnPosition),
                  largest);
        ++maps;
    }
    // Guards against a missing or half-filled folder, where the loop would compare few maps or
    // none and still pass.
    EXPECT_GE(maps, 16);
}

// --- drop waves, without characters to pick anything up

class DropWaveTest : public GameManagerTest {
  protected:
    struct Drop {
        ItemType itemType;
        double t;
        Vector3 at;
    };

    void SetUp() override {
        StartMatch();
        // Only the waves the test starts.
        match->StopAllRoutines();
    }

    // Looks for new boxes after each single frame, so a drop's time is exact to a frame and its
    // position is read close to the drop height.
    void Watch(double seconds) {
        // Measured in real time, so watching goes on, and ends, while the game is paused.
        const double until = realTime + seconds;
        // The small slack keeps rounding in the summed frame times from adding one frame too many.
        while (realTime < until - 1e-9) {
            Step();
            for (BoxAir* box : engine::FindObjectsOfType<BoxAir>()) {
                // Insertion succeeds only the first time an id is met, so a box is noted once
                // however long it stays. Ids are kept rather than pointers, since a new box could
                // reuse the address of a destroyed one.
                if (seen_.insert(box->instanceId()).second) {
                    drops.push_back({box->itemCurrent.itemType, engine::Time::time(),
                                     box->transform().position()});
                }
            }
        }
    }

    // Sends the message a pickup causes, which is all the wave logic needs; no character or item
    // takes part.
    void Take(ItemType itemType) {
        MessageManager::Instance()->SendMessage(Message(ZunMessageType::OnTakeItem, {itemType}));
    }

    std::vector<Drop> drops;

  private:
    std::set<uint64_t> seen_;
};

TEST_F(DropWaveTest, TheFirstWaveDropsAWeaponAndEveryPowerUpHalfASecondApartFromHigh) {
    match->StartRoutine(match->SpawnSupplyBoxes(true, true));
    // Five boxes half a second apart span two seconds; the third second would reveal a sixth.
    Watch(3.0);
    ASSERT_EQ(drops.size(), 5u);
    std::set<ItemType> powerUps;
    int weapons = 0;
    for (size_t i = 0; i < drops.size(); ++i) {
        if (GameManager::IsWeapon(drops[i].itemType)) {
            ++weapons;
        } else {
            powerUps.insert(drops[i].itemType);
        }
        if (i > 0) {
            EXPECT_NEAR(drops[i].t - drops[i - 1].t, 0.5, FRAME + 1e-6);
        }
        // The box is seen after the frame that made it, so it may already have fallen a little;
        // half a unit allows for that.
        EXPECT_NEAR(drops[i].at.y, 60.0f, 0.5f);
        const engine::Bounds zone = match->itemSpawnZones.front()->bounds();
        EXPECT_GE(drops[i].at.x, zone.min().x);
        EXPECT_LE(drops[i].at.x, zone.max().x);
        EXPECT_GE(drops[i].at.z, zone.min().z);
        EXPECT_LE(drops[i].at.z, zone.max().z);
    }
    EXPECT_EQ(weapons, 1);
    // Five drops, one weapon and four different power-ups leave no room for a repeat.
    EXPECT_EQ(powerUps, (std::set<ItemType>{ItemType::Camera, ItemType::Jetpack, ItemType::Shield,
                                            ItemType::Speed}));
    // Four and not five: the list holds the power-ups, and the weapon is not entered.
    EXPECT_EQ(match->activeItem.size(), 4u);
}

TEST_F(DropWaveTest, ATutorialMatchDropsOnlyTheWeapon) {
    match->SetupTutorial();
    match->StartRoutine(match->SpawnSupplyBoxes(true, true));
    Watch(3.0);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_TRUE(GameManager::IsWeapon(drops[0].itemType));
}

struct PickupCase {
    const char* name;
    ItemType taken;
    bool weapon;  // what the next wave brings: a weapon, or the power-up taken
};

class PickupWaveTest : public DropWaveTest, public ::testing::WithParamInterface<PickupCase> {};

TEST_P(PickupWaveTest, APickupDropsExactlyOneBoxTenSecondsLater) {
    match->StartRoutine(match->SpawnSupplyBoxes(true, true));
    Watch(3.0);
    // Clears the record but not the ids already seen, so boxes of the first wave that are still
    // about do not count as new.
    drops.clear();
    const double taken = engine::Time::time();
    Take(GetParam().taken);
    // Checked before any frame: a taken power-up is back in the list inside the call, and a taken
    // weapon leaves the four as they were.
    EXPECT_EQ(match->activeItem.size(), 4u) << "the power-up is on its way again at once";
    Watch(9.9);
    EXPECT_TRUE(drops.empty());
    // Carries the watch to almost fifteen seconds after the pickup, so that a second box for the
    // same pickup would be caught.
    Watch(5.0);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_NEAR(drops[0].t - taken, 10.0, FRAME + 1e-6);
    if (GetParam().weapon) {
        EXPECT_TRUE(GameManager::IsWeapon(drops[0].itemType));
    } else {
        EXPECT_EQ(drops[0].itemType, GetParam().taken);
    }
}

INSTANTIATE_TEST_SUITE_P(Taken, PickupWaveTest,
                         ::testing::Values(PickupCase{"Shield", ItemType::Shield, false},
                                           PickupCase{"Knife", ItemType::Knife, true}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(DropWaveTest, AWaveWaitsOnGameTime) {
    match->StartRoutine(match->SpawnSupplyBoxes(true, true));
    Watch(3.0);
    drops.clear();
    Take(ItemType::Speed);
    // Paused in the same frame as the pickup, so none of the ten seconds has passed yet.
    match->PauseGame();
    // Fifteen real seconds exceed the wait, so a wave timed by the real clock would drop its box
    // here.
    Watch(15.0);
    EXPECT_TRUE(drops.empty());
    match->ResumeGame();
    // The full ten seconds are still to run after the pause; the extra tenth covers the frame in
    // which the box appears.
    Watch(10.1);
    EXPECT_EQ(drops.size(), 1u);
}

}  // namespace
