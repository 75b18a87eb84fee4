#pragma once
// The panel between the menu's play button and the match: start with a random weapon in
// the hands for a rewarded video, or start without. Either way it picks the level table's
// row for the player and loads the arena of the player's level.
//
// Made by the menu from its template (StartCanvas.h) once the tutorial is behind the player;
// before that, play starts the match at once through StartMatch.

#include <string>

#include "engine/core/Component.h"

namespace engine {
class Animator;
}

class StartPanel : public engine::Component {
  public:
    // What the start-weapon video reports.
    static constexpr const char* REWARD_NAME = "Weapon";
    static constexpr float CLOSE_SECONDS = 0.3f;
    // From this level on every match is played on a random arena.
    static constexpr int FIRST_RANDOM_LEVEL = 16;

    // --- scene settings
    // Plays "Appear" and "Disappear".
    engine::Ref<engine::Animator> animator;

    // The buttons.
    void OnClickWatchAds();
    void OnClickNo();
    void OnClickClose();
    // The video's reward, as the ad network reports it.
    void OnWatchAdsCompleted();

    // Picks the row of the player's next match and loads its arena, saving first.
    static void StartMatch();
    // The arena of `level`: its own up to the last one, a random one from 1 to 15 after.
    static std::string MapSceneName(int level);

    void OnEnable() override;
};
