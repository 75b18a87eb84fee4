#pragma once
// The match controller: one per match scene. It creates the player's character and the bots,
// counts down, runs the clock and the drop waves, counts who is still in the match, offers the
// player one revive, ends the match on time or head count, ranks the characters, works out
// the coins and hands over to the result screen and the full-screen ad. Every step is
// announced on the bus; kills and pickups come back the same way.
//
//   GamePlay = CreateCharacters, then GameStart (the countdown), GameLoop (the clock), GameEnd
//
// All its routines run on it, so stopping its routines stops the whole sequence (the
// tutorial does that at one of its stages); its bus handling goes on regardless.

#include <optional>
#include <vector>

#include "engine/core/MeshRenderer.h"
#include "engine/core/Routine.h"
#include "engine/core/Singleton.h"
#include "engine/core/Vector3.h"
#include "foundation/Message.h"
#include "match/drops/BoxAir.h"
#include "match/flow/GameState.h"
#include "match/flow/MatchScreens.h"
#include "match/items/ItemType.h"
#include "match/sound/AudioType.h"

class CharacterBase;

class GameManager : public engine::Singleton<GameManager>, public IMessageHandle {
  public:
    GameManager() : Singleton(false) {}

    // --- scene settings
    SupplyBoxTemplate supplyBoxTemplate;
    std::vector<engine::Vector3> spawnPositions;
    // Flat areas of the floor: bots roam over random points of playZones, boxes fall over
    // random points of itemSpawnZones.
    std::vector<engine::MeshRenderer*> playZones;
    std::vector<engine::MeshRenderer*> itemSpawnZones;
    std::optional<engine::Vector3> playerSpawnPosition;
    int countDownStartGame = 3;
    // The screens of the scene; an unset one is skipped.
    IGameEndScreen* gameEndUI = nullptr;
    IGamePlayScreen* gamePlayUI = nullptr;
    IRateScreen* panelRate = nullptr;
    IReviveScreen* panelRevive = nullptr;
    // Holds the on-screen joystick.
    engine::Ref<engine::GameObject> inputCanvas;

    // --- match state
    // Characters alive now, in creation order (the revived player is appended).
    std::vector<CharacterBase*> charactersAlive;
    // The ranking, best first.
    std::vector<CharacterBase*> characterSortByScore;
    int playerLeft = 0;
    std::vector<engine::Vector3> spawnPositionsAvailable;
    bool hasRevive = false;
    // Power-up types on their way, on the ground or waiting in a wave: never dropped twice.
    std::vector<ItemType> activeItem;

    int MaxPlayer() const { return maxPlayer; }
    CharacterBase* Player() const { return player_; }
    float TimeLeft() const { return timeLeft_; }
    ::GameState GameState() const { return gameState_; }

    void Handle(const Message& message) override;
    void OnCharacterKilled(CharacterBase* character);
    void Lose();
    void RevivePlayer();
    void PauseGame();
    void ResumeGame();
    void SetupTutorial();
    int GetCoinEarn() const;
    // What a match pays: 15 a kill, 10 for every character that left it, 20 for each kill of
    // the best spree, and 50 for taking part.
    static int CoinEarn(int kills, int charactersGone, int killingSpreeMax);
    bool ShouldExpUp() const { return playerLeft < 4; }
    static bool IsWeapon(ItemType itemType);
    // How many characters a map can start: one on each spawn point, the player on its own
    // point where the map has one.
    static int MostCharacters(const std::vector<engine::Vector3>& spawnPositions,
                              const std::optional<engine::Vector3>& playerSpawnPosition);
    void SortCharacterAliveByKill();
    CharacterBase* CreateCharacter(bool isPlayer, bool isRevive, engine::Vector3 revivePos);
    void SpawnSupplyBox(ItemType itemType, engine::Vector3 position);
    engine::Routine SpawnSupplyBoxes(bool onStart, bool shouldSpawnWeapon);
    void OnInterstitialAdsClosed();

    void OnDestroy() override;

  protected:
    void Init() override;

  private:
    engine::Routine GamePlay();
    engine::Routine CreateCharacters();
    engine::Routine GameStart();
    engine::Routine GameLoop();
    engine::Routine GameEnd();
    engine::Routine DelayShowAdsFull();
    // The level row asks for more characters than this map can start: said once, and the
    // match is played with as many as there are points.
    void KeepToSpawnPoints(int levelRow);
    engine::Vector3 RevivePosition() const;
    void SetInputActive(bool active);
    static void PlaySound(AudioType audioType);

    int maxPlayer = 0;
    CharacterBase* player_ = nullptr;
    float timeLeft_ = 0.0f;
    ::GameState gameState_ = ::GameState::Start;
};
