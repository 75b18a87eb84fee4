/*
 * Ranks the characters during the match and presents the result at its end. Messages of kills and
 * of the match's end go through Handle to UpdatePosition, which fills the rows from the last place
 * upward. Show then decides between win and defeat, records a win, writes the texts and starts the
 * animations, which run in real time. Both buttons end in LeaveToMenu, the video button by way of
 * the doubled coins. Two flags keep this to one pass: `hasShowed` stops a second result,
 * `leaving_` a second exit.
 */
#include "screens/end/GameEndUI.h"

#include <algorithm>
#include <exception>
#include <string>

#include "ads/AdsController.h"
#include "data/DataManager.h"
#include "data/LevelDataController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Preferences.h"
#include "engine/services/Analytics.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "foundation/MessageManager.h"
#include "foundation/startup/GameController.h"
#include "foundation/startup/SceneController.h"
#include "match/character/CharacterBase.h"
#include "match/flow/GameManager.h"
#include "match/sound/AudioManager.h"
#include "screens/end/ScoreboardElement.h"
#include "screens/gate/InternetChecker.h"
#include "screens/rate/RatePanel.h"

namespace {

// Awake and OnDestroy both use this list, so whatever is subscribed is also dropped again.
constexpr ZunMessageType SUBSCRIBED[] = {ZunMessageType::OnCharacterKilled,
                                         ZunMessageType::OnGameEnd, ZunMessageType::OnPlayerRevive};

// How many wins a level takes: two on the first, five on every later one.
constexpr int FIRST_LEVEL_STEPS = 2;
// The canvas draws its bars with two and five dots, so a change to either count must be made there
// as well.
constexpr int LEVEL_STEPS = 5;
// A win counts while at most this many characters, the player included, are still in.
constexpr int MOST_LEFT_FOR_A_WIN = 3;
// The first tutorial: until it is done a new player's screens show no progress.
constexpr int FIRST_TUTORIAL = 0;
constexpr engine::Color VICTORY_TITLE{1.0f, 0.8f, 0.22f};
constexpr engine::Color DEFEAT_TITLE{1.0f, 0.42f, 0.38f};
// Levels past the fourteenth map show the fourteenth.
constexpr int LAST_MAP_INDEX = 13;

// Null while there is no data manager; the screen then goes on as level 1 with no wins and saves
// nothing.
DataManager* Data() {
    return DataManager::HasInstance() ? DataManager::Instance() : nullptr;
}

// The picture of `level`'s map in one look; the last map stands for every level beyond.
engine::SpritePtr MapOfLevel(const std::vector<engine::SpritePtr>& sprites, int level) {
    // This must come first: with no sprites the upper bound below would be -1, and clamp is
    // undefined when that is less than the lower bound.
    if (sprites.empty()) {
        return nullptr;
    }
    const int last = static_cast<int>(sprites.size()) - 1;
    // Level 1 takes index 0. With 14 sprites level 20 takes index 13, with only 10 it takes index
    // 9, and a level below 1 falls back to index 0.
    return sprites[static_cast<size_t>(std::clamp(level - 1, 0, std::min(last, LAST_MAP_INDEX)))];
}

// This and the two helpers below skip a reference that is unset or whose object is gone, so a
// screen lacking a part still shows the rest.
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* target = object.get(); target != nullptr) {
        target->SetActive(shown);
    }
}

void Write(const engine::Ref<engine::Text>& label, int value) {
    if (engine::Text* target = label.get(); target != nullptr) {
        target->text = std::to_string(value);
    }
}

void SetBar(const engine::Ref<engine::Slider>& bar, float value) {
    if (engine::Slider* target = bar.get(); target != nullptr) {
        target->SetValue(value);
    }
}

void PlaySound(AudioType type) {
    if (AudioManager::HasInstance()) {
        AudioManager::Instance()->PlayerAudio(type, false);
    }
}

// The wins that may ask for a rating: the first level-up, one win before the second and the
// third win of level 3, while the player has not rated yet.
bool AsksForRating(int level, int exp) {
    const bool moment =
        (level == 2 && exp == 0) || (level == 2 && exp == 4) || (level == 3 && exp == 3);
    // A missing entry reads as 0 and so counts as not rated.
    return moment && engine::Preferences::GetInt(RatePanel::RATE_US, 0) == 0;
}

}  // namespace

// Empties the ranking and picks the first row to fill. It needs `elements` to be complete by now,
// as it hides the rows it finds.
void GameEndUI::Awake() {
    SetSubscribed(this, SUBSCRIBED, true);
    for (const engine::Ref<ScoreboardElement>& row : elements) {
        if (ScoreboardElement* element = row.get(); element != nullptr) {
            element->Hide();
        }
    }
    hasShowed = false;
    const int maxPlayer = LevelDataController::HasInstance()
                              ? LevelDataController::Instance()->currentLevel.maxPlayer
                              : static_cast<int>(elements.size());
    // Places are given from the last upward: with 10 players the first one out gets index 9, the
    // row of rank 10. Without level data every row counts as a player.
    activeElementIndex = maxPlayer - 1;
}

void GameEndUI::OnDestroy() {
    SetSubscribed(this, SUBSCRIBED, false);
}

// Only turns the screen invisible. The object stays active and subscribed, so the ranking goes on
// filling behind the scenes.
void GameEndUI::Hide() {
    SetOpacity(0.0f);
}

void GameEndUI::SetOpacity(float alpha) {
    engine::CanvasGroup* group = canvasGroup.get();
    // Without a canvas group there is nothing to fade, and the screen stays as it is.
    if (group == nullptr) {
        return;
    }
    group->alpha = alpha;
    // An invisible screen must not keep the arena's touches or press its own buttons.
    group->blocksRaycasts = alpha > 0.0f;
    group->interactable = alpha > 0.0f;
}

void GameEndUI::Handle(const Message& message) {
    switch (message.type) {
        case ZunMessageType::OnCharacterKilled:
            // The fallen character is the first item of the message; a message with no data, or
            // with something else in it, changes nothing.
            if (message.data && !message.data->empty()) {
                if (const auto* character = message.data->front().AsObject<CharacterBase>();
                    character != nullptr) {
                    UpdatePosition(*character, true);
                }
            }
            break;
        case ZunMessageType::OnPlayerRevive:
            // The player is back in: the row that showed it out goes to the next one out.
            if (activeElementIndex >= 0 && activeElementIndex < static_cast<int>(elements.size())) {
                if (ScoreboardElement* row =
                        elements[static_cast<size_t>(activeElementIndex)].get();
                    row != nullptr) {
                    row->Hide();
                }
            }
            ++activeElementIndex;
            break;
        case ZunMessageType::OnGameEnd: {
            const GameManager* match = GameManager::Instance();
            if (match == nullptr) {
                break;
            }
            // Two separate lists are involved, so the shorter one sets the limit and the index
            // below stays valid in both.
            const size_t alive =
                std::min(match->charactersAlive.size(), match->characterSortByScore.size());
            // Runs from the lowest placed survivor up to the first. If 7 of 10 have fallen, the
            // next free row is index 2, so entries 2, 1 and 0 take ranks 3, 2 and 1. The test
            // comes before the step down, which ends the loop at 0 although the counter is
            // unsigned.
            for (size_t i = alive; i-- > 0;) {
                if (const CharacterBase* character = match->characterSortByScore[i];
                    character != nullptr) {
                    UpdatePosition(*character, false);
                }
            }
            break;
        }
        default:
            break;
    }
}

// Puts one character in the next free row and moves up one place. The calls must therefore come in
// the order in which the characters are placed, worst first.
void GameEndUI::UpdatePosition(const CharacterBase& character, bool isDead) {
    if (activeElementIndex < 0 || activeElementIndex >= static_cast<int>(elements.size())) {
        engine::Log::Warning("The ranking has no row {} for {}", activeElementIndex,
                             character.CharacterName());
    } else if (ScoreboardElement* row = elements[static_cast<size_t>(activeElementIndex)].get();
               row != nullptr) {
        row->Show(character, isDead);
    }
    // Also counts when no row could be filled, so that the following characters still get their
    // own rank.
    --activeElementIndex;
}

// Presents the result for `earned` coins. A win is recorded first, because level, wins, bars and
// the rating question are all read from the record afterwards.
void GameEndUI::Show(int earned) {
    // A second call would count the same win again.
    if (hasShowed) {
        return;
    }
    coinEarn = earned;
    const GameManager* match = GameManager::Instance();
    DataManager* data = Data();
    if (match != nullptr && match->playerLeft <= MOST_LEFT_FOR_A_WIN) {
        isGameWin = true;
        // Without a data manager the player still sees a victory, but no win is recorded.
        if (data != nullptr) {
            data->SetExp(data->Exp() + 1);
            try {
                data->SaveData();
            } catch (const std::exception& e) {
                // The record stays in memory; leaving for the menu saves it again.
                engine::Log::Error("Saving the win failed: {}", e.what());
            }
        }
    }

    if (engine::Animator* clips = animator.get(); clips != nullptr) {
        clips->Play("Appear");
    }
    hasShowed = true;
    // Read after the win was added, so both values already include it; the bars work back from
    // here to where they stood before.
    const int level = data != nullptr ? data->Level() : 1;
    const int exp = data != nullptr ? data->Exp() : 0;
    const bool tutorialDone = data != nullptr && data->HasCompleteTut(FIRST_TUTORIAL);
    if (engine::Image* picture = imageMap.get(); picture != nullptr) {
        // The map starts in its off look, also after a level-up; LevelUpCheck changes it once the
        // bar is full.
        picture->sprite = MapOfLevel(mapOffSprites, level);
    }
    if (engine::Image* back = imageBGMap.get(); back != nullptr) {
        back->sprite = bgOff;
    }

    const CharacterBase* player = match != nullptr ? match->Player() : nullptr;
    Write(textKill, player != nullptr ? player->Kills() : 0);
    Write(textKillingSpree, player != nullptr ? player->KillingSpreeMax() : 0);

    SetShown(panelProgress, level <= LAST_PROGRESS_LEVEL && tutorialDone);
    // After a win with the tutorial still open the bars are left alone; the panel around them is
    // hidden in that case.
    if (!isGameWin || tutorialDone) {
        SetProgressBars(level, exp);
    }
    // Hidden for now, since only LevelUpCheck brings the notice up, after the bar has filled.
    SetShown(panelWinNoti, false);

    const std::string levelLabel = data != nullptr ? data->LevelLabel() : "lv0";
    if (!isGameWin) {
        engine::Analytics::LogEvent("Defeated", {{"level", levelLabel}});
        PlaySound(AudioType::Lose);
        if (engine::Text* title = textTitle.get(); title != nullptr) {
            title->text = "Defeated";
            title->color = DEFEAT_TITLE;
        }
    } else {
        PlaySound(AudioType::Win);
        if (engine::Text* title = textTitle.get(); title != nullptr) {
            title->text = "Victory";
            title->color = VICTORY_TITLE;
        }
        engine::Analytics::LogEvent("Victory", {{"level", levelLabel}});
        // The question comes only after a win, and is left out when the match has no rating panel.
        if (AsksForRating(level, exp) && match != nullptr && match->panelRate != nullptr) {
            match->panelRate->Show();
        }
    }

    gameObject()->SetActive(true);

    const engine::Ref<GameEndUI> self(this);
    // Counts the coins up from 0 in real time, so it also runs while the match is paused. The
    // callback checks that the screen still exists before it writes.
    engine::Tween::FromTo<int>(0, coinEarn, COIN_SECONDS,
                               [self](int shown) {
                                   if (self) {
                                       Write(self->textCoinEarn, shown);
                                   }
                               })
        .SetDelay(ANIMATION_DELAY)
        .SetRealTime()
        .SetTarget(gameObject());
    // A whole number from 0 to 1: the screen turns opaque in one step halfway through.
    engine::Tween::FromTo<int>(0, 1, FADE_SECONDS,
                               [self](int alpha) {
                                   if (self) {
                                       self->SetOpacity(static_cast<float>(alpha));
                                   }
                               })
        .SetDelay(ANIMATION_DELAY)
        .SetRealTime()
        .SetTarget(gameObject());

    // Starts from the value SetProgressBars has just set, so the bar does not jump.
    if (isGameWin) {
        AnimateProgressBar(level, exp);
    }
}

// Shows the bar that fits the level and sets it at once: to the present wins after a defeat, to
// the wins before this one after a victory, so that the animation has a step to fill.
void GameEndUI::SetProgressBars(int level, int exp) {
    // Level 2 with no wins means two things. Right after a win the first level has just been
    // completed, so its two-step bar is shown; after a defeat it is an empty five-step bar.
    const bool firstSteps = level == 1 || (isGameWin && level == 2 && exp == 0);
    SetShown(_2Dot, firstSteps);
    SetShown(_5Dot, !firstSteps);
    if (!isGameWin) {
        if (firstSteps) {
            SetBar(sliderProgressFor2Dot, static_cast<float>(exp) / FIRST_LEVEL_STEPS);
        } else {
            SetBar(sliderProgress, static_cast<float>(exp) / LEVEL_STEPS);
        }
        return;
    }
    // Where the bar stood before this win; a level-up just now stood one short of full.
    const int before = exp != 0 ? exp - 1 : (firstSteps ? FIRST_LEVEL_STEPS : LEVEL_STEPS) - 1;
    // On level 3 with 3 wins the bar starts at 2/5 = 0.4. A level-up to level 2 starts at 1/2, one
    // to level 4 at 4/5.
    if (firstSteps) {
        SetBar(sliderProgressFor2Dot, static_cast<float>(before) / FIRST_LEVEL_STEPS);
    } else {
        SetBar(sliderProgress, static_cast<float>(before) / LEVEL_STEPS);
    }
}

// Fills the bar by the step just won, then looks for a level-up. It is called only after a win,
// which is why its choice of bar need not ask for one; otherwise it must choose as SetProgressBars
// does.
void GameEndUI::AnimateProgressBar(int level, int exp) {
    const bool firstSteps = level == 1 || (level == 2 && exp == 0);
    const int steps = firstSteps ? FIRST_LEVEL_STEPS : LEVEL_STEPS;
    // A level-up just now fills the bar of the level that was left.
    const int reached = exp != 0 ? exp : steps;
    const engine::Ref<engine::Slider> bar = firstSteps ? sliderProgressFor2Dot : sliderProgress;
    const engine::Ref<GameEndUI> self(this);
    // On level 1 the first win runs from 0 to 0.5. A level-up to level 3 has 0 wins, is taken as 5
    // of 5, and runs from 0.8 to 1.
    engine::Tween::FromTo<float>(static_cast<float>(reached - 1) / static_cast<float>(steps),
                                 static_cast<float>(reached) / static_cast<float>(steps),
                                 BAR_SECONDS, [bar](float value) { SetBar(bar, value); })
        .SetDelay(ANIMATION_DELAY)
        .SetRealTime()
        .SetTarget(gameObject())
        .OnComplete([self] {
            // The screen may have gone by the time the bar is full.
            if (!self) {
                return;
            }
            try {
                self->StartRoutine(self->LevelUpCheck());
            } catch (const std::exception& e) {
                // Only the new map's notice is lost; the screen goes on.
                engine::Log::Info("The level-up check did not start: {}", e.what());
            }
        });
}

engine::Routine GameEndUI::LevelUpCheck() {
    co_await engine::WaitForSeconds(LEVEL_UP_DELAY);
    // Fetched again after the wait, because the manager may have gone in the meantime.
    const DataManager* data = Data();
    // As this follows a win, no wins on the record means that the level has just gone up. Level 1
    // is left out, since no map was unlocked to get there.
    if (data == nullptr || data->Exp() != 0 || data->Level() < 2) {
        co_return;
    }
    if (engine::Image* picture = imageMap.get(); picture != nullptr) {
        // The same map that Show put up in its off look, now in its on look.
        picture->sprite = MapOfLevel(mapOnSprites, data->Level());
    }
    if (engine::Image* back = imageBGMap.get(); back != nullptr) {
        back->sprite = bgOn;
    }
    SetShown(panelWinNoti, true);
}

void GameEndUI::OnClickContinue() {
    LeaveToMenu();
}

void GameEndUI::OnClickWatchAds() {
    // Nothing to double once the player is leaving, and no video without an ads controller; the
    // screen then stays open and Continue still works.
    if (leaving_ || !AdsController::HasInstance()) {
        return;
    }
    // The network may answer after this screen, or its scene, has gone.
    const engine::Ref<GameEndUI> self(this);
    AdsController::Instance()->ShowVideoReward([self] {
        if (self) {
            self->OnWatchAdsCompleted();
        }
    });
}

void GameEndUI::OnWatchAdsCompleted() {
    // The coins have been handed over by then, so doubling them now would change nothing.
    if (leaving_) {
        engine::Log::Warning("A double-coins video paid out after the player left; it is ignored");
        return;
    }
    if (AdsController::HasInstance()) {
        AdsController::Instance()->OnWatchAdsCompleted(DOUBLE_COINS_ADS_NAME, AdUnit::rewardVideo);
    }
    // Doubled before leaving, because LeaveToMenu passes the sum on: 120 coins go out as 240.
    // Leaving also sets the flag checked above, so a repeated answer cannot double them again.
    coinEarn *= 2;
    LeaveToMenu();
}

// The single way out for both buttons. The flag is set before anything else, so a second tap or a
// late video cannot level up, save or load the menu twice.
void GameEndUI::LeaveToMenu() {
    if (leaving_) {
        return;
    }
    leaving_ = true;
    DataManager* data = Data();
    if (data != nullptr) {
        // Comes before the save below, so that a new level is part of what is written.
        data->CheckForLevelUp();
    }
    if (GameController::HasInstance()) {
        GameController* results = GameController::Instance();
        // The coins are not added to the record here but passed on, and this has to happen before
        // the menu is loaded.
        results->coinEarn = coinEarn;
        results->shouldSpawnCoinPlyFXInMainMenu = true;
    }
    if (data != nullptr) {
        try {
            data->SaveData();
        } catch (const std::exception& e) {
            // The scene switch saves once more before it goes.
            engine::Log::Error("Saving before the menu failed: {}", e.what());
        }
    }
    if (InternetChecker::HasInstance()) {
        InternetChecker::Instance()->EnableCheckInternetProcess();
    }
    if (SceneController::HasInstance()) {
        SceneController::Instance()->LoadScene(MENU_SCENE, true, false);
    }
}
