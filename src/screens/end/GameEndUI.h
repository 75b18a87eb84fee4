#pragma once
// The result screen of a match. It is in the match scene from the start, active but fully
// transparent and letting every touch through to the arena, so that it follows the bus from
// the first kill: each character that dies takes the lowest free row of the ranking (a revive
// gives the player's row back), and at the end the survivors fill the top rows, best first.
//
// The match controller shows it once: at once when the player has lost, else when the match
// is over. Then it says "Victory" or "Defeated", gives a win its experience point (a level up
// unlocks the next map), counts the coins up, fades in and fills the progress bar, and on a
// level up shows the new map's picture and the notice. Some wins ask for a rating (the
// controller's rating panel). The player leaves for the main menu with Continue, or with
// double coins after a rewarded video.
//
// The fade, the coins and the bar run on real time; the level-up check waits on game time.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "foundation/Message.h"
#include "match/flow/MatchScreens.h"

namespace engine {
class Animator;
class CanvasGroup;
class Slider;
class Text;
}  // namespace engine

class CharacterBase;
class ScoreboardElement;

class GameEndUI : public engine::Component, public IMessageHandle, public IGameEndScreen {
  public:
    // What the buttons and the video reward report and where they go.
    static constexpr const char* DOUBLE_COINS_ADS_NAME = "X2";
    static constexpr const char* MENU_SCENE = "MainMenu";
    // The screen's animations, in seconds of real time (the level-up check: game time).
    static constexpr float ANIMATION_DELAY = 0.25f;
    static constexpr float COIN_SECONDS = 1.0f;
    static constexpr float FADE_SECONDS = 0.15f;
    static constexpr float BAR_SECONDS = 1.0f;
    static constexpr float LEVEL_UP_DELAY = 0.25f;
    // The last level that has a next map to show progress towards.
    static constexpr int LAST_PROGRESS_LEVEL = 14;

    // --- scene settings
    // The ranking, row 0 for the winner; as many rows as the most characters a level starts.
    std::vector<engine::Ref<ScoreboardElement>> elements;
    engine::Ref<engine::GameObject> panelProgress;
    engine::Ref<engine::GameObject> panelWinNoti;
    engine::Ref<engine::Text> textKill;
    engine::Ref<engine::Text> textKillingSpree;
    engine::Ref<engine::Text> textCoinEarn;
    engine::Ref<engine::Text> textTitle;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    // Plays "Appear" (on real time).
    engine::Ref<engine::Animator> animator;
    // Each level's map, open and locked, indexed by level − 1 (the last one for every level
    // beyond).
    std::vector<engine::SpritePtr> mapOnSprites;
    std::vector<engine::SpritePtr> mapOffSprites;
    engine::SpritePtr bgOn;
    engine::SpritePtr bgOff;
    engine::Ref<engine::Image> imageMap;
    engine::Ref<engine::Image> imageBGMap;
    // Five steps to the next level from level 2 on; two steps on level 1.
    engine::Ref<engine::Slider> sliderProgress;
    engine::Ref<engine::Slider> sliderProgressFor2Dot;
    engine::Ref<engine::GameObject> _2Dot;
    engine::Ref<engine::GameObject> _5Dot;

    // --- state
    // The row the next character out takes.
    int activeElementIndex = 0;
    bool hasShowed = false;
    int coinEarn = 0;
    bool isGameWin = false;

    // Only the first call of a match does anything.
    void Show(int coinEarn) override;
    // Transparent and let through by every touch; the screen stays active.
    void Hide() override;
    void Handle(const Message& message) override;
    // `character` takes the row at activeElementIndex, and the next row up is the next free.
    void UpdatePosition(const CharacterBase& character, bool isDead);

    // The buttons "Continue" and "DoubleCoins", and the reward of the double-coins video.
    void OnClickContinue();
    void OnClickWatchAds();
    void OnWatchAdsCompleted();

    void Awake() override;
    void OnDestroy() override;

  private:
    // Opacity, and whether the screen takes the pointer: only while it shows.
    void SetOpacity(float alpha);
    void SetProgressBars(int level, int exp);
    void AnimateProgressBar(int level, int exp);
    engine::Routine LevelUpCheck();
    // To the main menu with the coins of the match: Continue and the video reward end here.
    void LeaveToMenu();

    // The player has left for the menu: later taps and rewards change nothing.
    bool leaving_ = false;
};
