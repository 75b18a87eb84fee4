#pragma once
// The simulator's eye inside one run: it follows the first match of an arena (not the
// tutorial's) from its start to the player's return to the main menu, and then writes what
// happened as one JSON object to `resultFile` and ends the run. The simulator starts each of
// its matches as a run of its own with this recorder and the autopilot (Simulator.h).
//
// What it writes: "map", "row", "characters", "duration" (seconds of game time in play),
// "ending" ("clock" or "head_count", or "left" when the player went to the menu first),
// "victory", "player_out", "revived", "kills", "spree", "place", "coins" (what the match
// paid), "coins_total", "exp", "level" (after the match), "skins" and "hats" (owned),
// "items" (taken in the match, by type), "kills_by_weapon" (the player's) and "ads" ("asked"
// and "shown" during the match and its result screen).

#include <filesystem>
#include <map>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/World.h"

class CharacterBase;
class GameEndUI;

class MatchRecorder : public engine::WorldSystem {
  public:
    // With `abortInMatch` the process aborts as the match starts: how the simulator's handling
    // of a crashed match is tried out.
    MatchRecorder(engine::World& world, std::filesystem::path resultFile, bool abortInMatch);
    ~MatchRecorder() override;
    MatchRecorder(const MatchRecorder&) = delete;
    MatchRecorder& operator=(const MatchRecorder&) = delete;

    // Runs after the frame's updates, when the match has moved on.
    void AfterUpdate(float deltaTime) override;

  private:
    enum class Stage { Waiting, Match, Ended, Done };

    void Follow();
    void Write();

    engine::World& world_;
    std::filesystem::path resultFile_;
    bool abortInMatch_;
    int traceListener_ = 0;
    Stage stage_ = Stage::Waiting;

    std::string map_;
    int row_ = 0;
    int characters_ = 0;
    double playStart_ = -1.0;
    double duration_ = 0.0;
    std::string ending_;
    bool victory_ = false;
    bool playerOut_ = false;
    bool revived_ = false;
    int kills_ = 0;
    int spree_ = 0;
    int place_ = 0;
    int coins_ = 0;
    int placeIfOut_ = 0;
    engine::Ref<GameEndUI> endScreen_;
    std::map<std::string, int> items_;
    std::map<std::string, int> killsByWeapon_;
    int adsAsked_ = 0;
    int adsShown_ = 0;
};
