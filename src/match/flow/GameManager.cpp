/*
 * Runs one match as a chain of routines: the characters are made, a countdown runs, a loop waits
 * until time or opponents run out, and the end ranks the survivors and shows the coins. Messages
 * arrive beside that chain: a death lowers playerLeft, which the loop reads, and a taken item
 * starts the next wave of supply boxes. The ranking in characterSortByScore grows from the back,
 * each later loser going in front, so the survivors added last lead it. Init comes first, since it
 * subscribes, sets the counts and starts the chain.
 */
#include "match/flow/GameManager.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "ads/AdsController.h"
#include "data/DataManager.h"
#include "data/LevelDataController.h"
#include "data/SkinManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/VirtualJoystick.h"
#include "foundation/MessageManager.h"
#include "foundation/Utils.h"
#include "match/camera/CameraController.h"
#include "match/character/CharacterBase.h"
#include "match/sound/AudioManager.h"

using engine::Routine;
using engine::Vector3;

namespace {

constexpr ZunMessageType SUBSCRIBED[] = {ZunMessageType::OnEndWeaponDuration,
                                         ZunMessageType::OnCharacterKilled,
                                         ZunMessageType::OnTakeItem};
constexpr ItemType POWER_UPS[] = {ItemType::Camera, ItemType::Jetpack, ItemType::Shield,
                                  ItemType::Speed};

// The match camera's size once the characters are on the floor, and how long it takes there.
constexpr float PLAY_ZOOM = 22.0f;
constexpr float PLAY_ZOOM_SECONDS = 1.0f;
// A revived player comes back at least this far from where it fell.
constexpr float REVIVE_DISTANCE = 5.0f;
// Boxes are made this high over the floor and fall from there.
constexpr float DROP_HEIGHT = 60.0f;
constexpr float DROP_INTERVAL = 0.5f;
constexpr float NEXT_WAVE_DELAY = 10.0f;
// A hat model is made at fifty times its size on a character.
constexpr float HAT_SCALE = 0.02f;

// Turns a message without data into an error that names its type; calling front() on an empty list
// would be undefined behaviour.
const MessageValue& FirstValue(const Message& message) {
    if (!message.data || message.data->empty()) {
        throw InvalidCastError(
            fmt::format("{} arrived without the value it carries", EnumName(message.type)));
    }
    return message.data->front();
}

// Tries `id`, then `fallbackId`, and throws when neither exists, so CreateCharacter can use the
// result without a null check. It passes 1 as the fallback for a body and 0 for a hat.
const Skin& SkinOrDefault(const SkinManager& skins, SkinType type, int id, int fallbackId) {
    if (const Skin* skin = skins.GetSkinById(type, id); skin != nullptr) {
        return *skin;
    }
    // A preference can name an entry a later catalogue no longer has; every player owns the
    // default one.
    engine::Log::Warning("No {} {} in the catalogue; the match uses {} {}",
                         type == SkinType::Hat ? "hat" : "skin", id,
                         type == SkinType::Hat ? "hat" : "skin", fallbackId);
    const Skin* fallback = skins.GetSkinById(type, fallbackId);
    if (fallback == nullptr) {
        throw std::runtime_error(fmt::format("the catalogue has no {} {}",
                                             type == SkinType::Hat ? "hat" : "skin", fallbackId));
    }
    return *fallback;
}

const Skin& RandomSkin(const SkinManager& skins, SkinType type) {
    const Skin* skin = skins.GetRandomSkin(type);
    if (skin == nullptr) {
        throw std::runtime_error(
            fmt::format("the {} catalogue is empty", type == SkinType::Hat ? "hat" : "skin"));
    }
    return *skin;
}

}  // namespace

void GameManager::Init() {
    SetSubscribed(this, SUBSCRIBED, true);
    if (CameraController* camera = CameraController::Instance(); camera != nullptr) {
        camera->ZoomOrthographic(PLAY_ZOOM, PLAY_ZOOM_SECONDS);
    }
    const LevelDataController* levels = LevelDataController::Instance();
    const LevelData level = levels != nullptr ? levels->currentLevel : LevelData{};
    hasRevive = false;
    maxPlayer = level.maxPlayer;
    KeepToSpawnPoints(level.id);
    // Read after KeepToSpawnPoints, which may lower maxPlayer. With the higher number GameLoop
    // would count characters that were never made and could not see that one is left.
    playerLeft = maxPlayer;
    timeLeft_ = static_cast<float>(level.time);
    // A working copy that CreateCharacter uses up point by point; spawnPositions itself stays
    // whole for RevivePosition.
    spawnPositionsAvailable = spawnPositions;
    if (gamePlayUI != nullptr) {
        gamePlayUI->Show();
    }
    if (gameEndUI != nullptr) {
        gameEndUI->Hide();
    }
    if (panelRate != nullptr) {
        panelRate->Hide();
    }
    if (panelRevive != nullptr) {
        panelRevive->Hide();
    }
    gameState_ = ::GameState::Start;
    StartRoutine(GamePlay());
}

// Counts one start for the player, if it has its own point, plus the points left for bots. With
// eight spawn points the answer is 8 when the player's point is one of them (7 + 1), 9 when it
// lies apart from them (8 + 1), and 8 when the map sets no player point.
int GameManager::MostCharacters(const std::vector<Vector3>& spawnPositions,
                                const std::optional<Vector3>& playerSpawnPosition) {
    // The player's own point, when the map has one among its spawn points, is not a bot's.
    const bool ownPoint =
        playerSpawnPosition && std::find(spawnPositions.begin(), spawnPositions.end(),
                                         *playerSpawnPosition) != spawnPositions.end();
    const int botPoints = static_cast<int>(spawnPositions.size()) - (ownPoint ? 1 : 0);
    return playerSpawnPosition ? botPoints + 1 : botPoints;
}

void GameManager::KeepToSpawnPoints(int levelRow) {
    const int most = MostCharacters(spawnPositions, playerSpawnPosition);
    if (maxPlayer <= most) {
        return;
    }
    const engine::Scene* scene = gameObject()->scene();
    engine::Log::Error(
        "Level row {} asks for {} characters but map '{}' can start only {}; the match is "
        "played with that many",
        levelRow, maxPlayer, scene != nullptr ? scene->name() : std::string("?"), most);
    maxPlayer = most;
}

void GameManager::OnDestroy() {
    SetSubscribed(this, SUBSCRIBED, false);
}

Routine GameManager::GamePlay() {
    co_await CreateCharacters();
    co_await GameStart();
    co_await GameLoop();
    co_await GameEnd();
}

Routine GameManager::CreateCharacters() {
    co_await engine::WaitForSeconds(0.3f);
    charactersAlive = {};
    characterSortByScore = {};
    // The player is made first, so its own point is out of the available ones before a bot draws.
    for (int i = 0; i < maxPlayer; ++i) {
        charactersAlive.push_back(CreateCharacter(i == 0, false, Vector3::zero()));
        co_await engine::WaitForSeconds(engine::Random::Range(0.05f, 0.3f));
    }
    MessageManager::Instance()->SendMessage(Message(ZunMessageType::OnCompleteSpawnCharacter));
}

CharacterBase* GameManager::CreateCharacter(bool isPlayer, bool isRevive, Vector3 revivePos) {
    const SkinManager* skins = SkinManager::Instance();
    if (skins == nullptr) {
        throw std::runtime_error("making a character needs the SkinManager");
    }
    const Skin& body = isPlayer ? SkinOrDefault(*skins, SkinType::Skin, skins->SkinIndex(), 1)
                                : RandomSkin(*skins, SkinType::Skin);
    const Skin& hat = isPlayer ? SkinOrDefault(*skins, SkinType::Hat, skins->HatIndex(), 0)
                               : RandomSkin(*skins, SkinType::Hat);

    Vector3 position = revivePos;
    if (!isRevive) {
        if (isPlayer && playerSpawnPosition) {
            position = *playerSpawnPosition;
            // Does nothing when the player's point is not among the listed ones; when it is, no
            // bot can draw it afterwards.
            std::erase(spawnPositionsAvailable, position);
        } else {
            // The set-up made sure there are enough points for everyone.
            const int index =
                engine::Random::Range(0, static_cast<int>(spawnPositionsAvailable.size()));
            position = spawnPositionsAvailable.at(static_cast<size_t>(index));
            // Taking the drawn point out keeps two characters from starting on the same entry.
            spawnPositionsAvailable.erase(spawnPositionsAvailable.begin() + index);
        }
    }

    engine::GameObject* object = engine::Instantiate(body.objectTemplate, position);
    auto* character = object->GetComponent<CharacterBase>();
    if (character == nullptr || character->ItemHolder() == nullptr) {
        // The half-made object is removed before the throw, as nothing else holds it and it would
        // stay in the scene.
        engine::Destroy(object);
        throw std::runtime_error(
            fmt::format("skin {} makes no character with an item holder for its hat", body.id));
    }
    engine::GameObject* hatObject =
        engine::Instantiate(hat.objectTemplate, Vector3::zero(), {}, character->ItemHolder());
    // Set as local values once the hat hangs under the holder, so it sits at the holder's origin
    // and follows it.
    hatObject->transform().SetLocalPosition(Vector3::zero());
    hatObject->transform().SetLocalRotation({});
    hatObject->transform().SetLocalScale(Vector3::one() * HAT_SCALE);

    std::string name;
    if (isPlayer) {
        // GetCoinEarn, Lose and RevivePlayer all work through this pointer, so none of them may
        // run before the player is made.
        player_ = character;
        name = DataManager::Instance()->CharacterName();
        if (CameraController* camera = CameraController::Instance(); camera != nullptr) {
            camera->SetPlayer(&character->transform());
        }
    }
    character->Setup(isPlayer, name);
    return character;
}

// Counts down one second per number, zero included: from 3 it announces 3, 2, 1, 0 and play opens
// after four seconds. The start sound goes with the 0, not with OnGameStart.
Routine GameManager::GameStart() {
    for (int count = countDownStartGame; count >= 0; --count) {
        MessageManager::Instance()->SendMessage(Message(ZunMessageType::OnCountDown, {count}));
        PlaySound(count != 0 ? AudioType::CountDown : AudioType::StartGame);
        co_await engine::WaitForSeconds(1.0f);
    }
    MessageManager::Instance()->SendMessage(Message(ZunMessageType::OnGameStart));
    gameState_ = ::GameState::Play;
    SetInputActive(true);
    // Started on its own instead of awaited, so the match clock in GameLoop runs while the first
    // boxes are still being dropped.
    StartRoutine(SpawnSupplyBoxes(true, true));
}

// Ends when the time is used up or fewer than two characters are left. playerLeft is changed
// outside this routine, by OnCharacterKilled and Lose, so it has to be looked at again on each
// pass.
Routine GameManager::GameLoop() {
    while (timeLeft_ > 0.0f) {
        timeLeft_ -= engine::Time::deltaTime();
        if (playerLeft < 2) {
            break;
        }
        co_await engine::NextFrame();
    }
}

Routine GameManager::GameEnd() {
    co_await engine::NextFrame();
    SetInputActive(false);
    // The ranking is completed before the panel is shown and OnGameEnd goes out, so whoever reads
    // characterSortByScore from then on finds the survivors in it.
    SortCharacterAliveByKill();
    if (gameEndUI != nullptr) {
        gameEndUI->Show(GetCoinEarn());
    }
    co_await engine::NextFrame();
    SetInputActive(false);
    gameState_ = ::GameState::End;
    MessageManager::Instance()->SendMessage(Message(ZunMessageType::OnGameEnd));
    // From here on a taken item no longer reaches Handle, so it cannot start another wave during
    // the wait for the ad.
    SetSubscribed(this, SUBSCRIBED, false);
    co_await DelayShowAdsFull();
    // Also ends supply waves that are still waiting out their delay. It comes last because the
    // routine running this line is itself among those stopped.
    StopAllRoutines();
}

Routine GameManager::DelayShowAdsFull() {
    co_await engine::WaitForSecondsRealtime(1.0f);
    if (AdsController* ads = AdsController::Instance(); ads != nullptr) {
        // The ad may close after this scene has gone.
        ads->ShowInterstitial([self = engine::Ref<GameManager>(this)] {
            if (self) {
                self->OnInterstitialAdsClosed();
            }
        });
    }
}

void GameManager::OnInterstitialAdsClosed() {
    if (AdsController* ads = AdsController::Instance(); ads != nullptr) {
        ads->OnWatchAdsCompleted("", AdUnit::interstitial);
    }
}

void GameManager::Handle(const Message& message) {
    switch (message.type) {
        case ZunMessageType::OnTakeItem: {
            const auto itemType = FirstValue(message).AsEnum<ItemType>();
            // The kind must leave activeItem before the wave is started, or SpawnSupplyBoxes would
            // take it as still out and not send a new one. Taking a Shield while the other three
            // are out thus brings one Shield box after the delay. Weapons are not entered in this
            // list, so for them nothing is erased.
            if (auto it = std::find(activeItem.begin(), activeItem.end(), itemType);
                it != activeItem.end()) {
                activeItem.erase(it);
            }
            StartRoutine(SpawnSupplyBoxes(false, IsWeapon(itemType)));
            break;
        }
        case ZunMessageType::OnCharacterKilled:
            OnCharacterKilled(FirstValue(message).AsObject<CharacterBase>());
            break;
        default:
            break;
    }
}

// A bot's death counts at once. The player's first death only opens the revive offer and counts
// when the offer is given up through Lose; a second death goes straight to Lose. hasRevive marks
// that the one offer is spent, whether or not it was accepted.
void GameManager::OnCharacterKilled(CharacterBase* character) {
    if (character == nullptr) {
        return;
    }
    if (!character->IsPlayer()) {
        --playerLeft;
        // Later deaths rank higher: if A falls and then B, the list reads B, A.
        characterSortByScore.insert(characterSortByScore.begin(), character);
        return;
    }
    if (hasRevive) {
        Lose();
        return;
    }
    hasRevive = true;
    if (panelRevive == nullptr) {
        // Nothing could ever resume a frozen arena: without an offer the player has lost.
        Lose();
        return;
    }
    SetInputActive(false);
    panelRevive->Show([self = engine::Ref<GameManager>(this)] {
        if (self) {
            self->Lose();
        }
    });
    gameState_ = ::GameState::Pause;
    engine::Time::SetTimeScale(0.0f);
}

// Books the player as gone and ranks it ahead of those who fell earlier. It does not end the match
// itself: with several bots left GameLoop goes on, while with one bot left playerLeft drops from 2
// to 1 and the loop stops at its next check.
void GameManager::Lose() {
    SetInputActive(false);
    --playerLeft;
    characterSortByScore.insert(characterSortByScore.begin(), player_);
    PlaySound(AudioType::Lose);
    if (gameEndUI != nullptr) {
        gameEndUI->Show(GetCoinEarn());
    }
}

void GameManager::RevivePlayer() {
    SetInputActive(true);
    if (engine::GameObject* canvas = inputCanvas.get(); canvas != nullptr) {
        if (auto* joystick = canvas->GetComponentInChildren<engine::VirtualJoystick>();
            joystick != nullptr) {
            // Input was switched off at the moment of death, so the stick may still hold the drag
            // of that moment.
            joystick->ResetJoystick();
        }
    }
    gameState_ = ::GameState::Play;
    // Undoes the freeze that OnCharacterKilled put on the arena together with the offer.
    engine::Time::SetTimeScale(1.0f);
    if (player_ == nullptr) {
        return;
    }
    // Moved before it is activated, so the player does not come back to life at the spot where it
    // fell. RevivePosition measures from that spot and therefore has to run before the move.
    player_->transform().SetPosition(RevivePosition());
    player_->gameObject()->SetActive(true);
    // Under the name it fell with: a player without a name of its own keeps the drawn one.
    player_->Setup(true, player_->CharacterName());
    // GetCoinEarn and the final ranking read this list; without the entry a revived player would
    // be counted as gone and be missing among the survivors.
    charactersAlive.push_back(player_);
    MessageManager::Instance()->SendMessage(Message(ZunMessageType::OnPlayerRevive));
}

Vector3 GameManager::RevivePosition() const {
    if (spawnPositions.empty()) {
        engine::Log::Warning("The map has no spawn points; the player comes back where it fell");
        return player_->transform().position();
    }
    const Vector3 fell = player_->transform().position();
    const int count = static_cast<int>(spawnPositions.size());
    // A random start with wrap-around varies the choice yet tries each point once: with five
    // points and a start of 3 the order is 3, 4, 0, 1, 2, and the first one far enough away is
    // taken.
    const int start = engine::Random::Range(0, count);
    for (int step = 0; step < count; ++step) {
        const Vector3 point = spawnPositions[static_cast<size_t>((start + step) % count)];
        if (Vector3::Distance(fell, point) >= REVIVE_DISTANCE) {
            return point;
        }
    }
    // Every point is close to where the player fell: the first one drawn will do.
    engine::Log::Warning("No spawn point lies {} units from where the player fell",
                         REVIVE_DISTANCE);
    return spawnPositions[static_cast<size_t>(start)];
}

void GameManager::PauseGame() {
    gameState_ = ::GameState::Pause;
    engine::Time::SetTimeScale(0.0f);
}

void GameManager::ResumeGame() {
    gameState_ = ::GameState::Play;
    engine::Time::SetTimeScale(1.0f);
}

// Marks the four power-ups as already out, so a wave carries none of them until a message reports
// that kind as taken. This has to happen before the first wave is put together.
void GameManager::SetupTutorial() {
    activeItem.insert(activeItem.end(), std::begin(POWER_UPS), std::end(POWER_UPS));
}

int GameManager::GetCoinEarn() const {
    // The player counts among those gone once it has died.
    const int gone = maxPlayer - static_cast<int>(charactersAlive.size());
    return CoinEarn(player_->Kills(), gone, player_->KillingSpreeMax());
}

// Three kills, six characters gone and a best spree of two give 45 + 60 + 40 + 50 = 195; the 50 is
// paid even when the rest is zero.
int GameManager::CoinEarn(int kills, int charactersGone, int killingSpreeMax) {
    return kills * 15 + charactersGone * 10 + killingSpreeMax * 20 + 50;
}

bool GameManager::IsWeapon(ItemType itemType) {
    return itemType == ItemType::Chainsaw || itemType == ItemType::FlameThrower ||
           itemType == ItemType::Knife || itemType == ItemType::Shotgun;
}

// Repeatedly picks the survivor with the most kills and puts the whole result ahead of the fallen.
// On a tie a bot goes before the player, and between two bots the earlier one in the list stays
// first. A player with 2 kills, bot A with 2 and bot B with 3 come out as B, A, player.
void GameManager::SortCharacterAliveByKill() {
    std::vector<CharacterBase*> work = charactersAlive;
    std::vector<CharacterBase*> result;
    while (!work.empty()) {
        size_t best = 0;
        for (size_t i = 0; i < work.size(); ++i) {
            const bool moreKills = work[i]->Kills() > work[best]->Kills();
            const bool tieOverPlayer =
                work[i]->Kills() == work[best]->Kills() && work[best]->IsPlayer();
            if (moreKills || tieOverPlayer) {
                best = i;
            }
        }
        result.push_back(work[best]);
        work.erase(work.begin() + static_cast<long>(best));
    }
    characterSortByScore.insert(characterSortByScore.begin(), result.begin(), result.end());
}

Routine GameManager::SpawnSupplyBoxes(bool onStart, bool shouldSpawnWeapon) {
    std::vector<ItemType> wave;
    if (shouldSpawnWeapon) {
        // The draw gives 100, 200, 300 or 400, so the cast relies on the four weapon kinds having
        // exactly these values in ItemType.
        wave.push_back(static_cast<ItemType>(100 * engine::Random::Range(1, 5)));
    }
    for (const ItemType powerUp : POWER_UPS) {
        if (std::find(activeItem.begin(), activeItem.end(), powerUp) == activeItem.end()) {
            // Entered before the delay below, not when the box drops: a second wave started in the
            // meantime then sees the kind as taken care of and does not send it twice.
            activeItem.push_back(powerUp);
            wave.push_back(powerUp);
        }
    }
    // The opening wave drops at once; waves that follow a taken item wait first.
    if (!onStart) {
        co_await engine::WaitForSeconds(NEXT_WAVE_DELAY);
    }
    // Drops the wave in random order, one box per interval. wave is never empty inside the loop,
    // so the draw has at least index 0 to give.
    while (!wave.empty()) {
        const int index = engine::Random::Range(0, static_cast<int>(wave.size()));
        // Only x and z of the random point are used; the height is replaced by DROP_HEIGHT.
        const Vector3 ground = Utils::GetRandomPosOnMeshArray(itemSpawnZones);
        SpawnSupplyBox(wave[static_cast<size_t>(index)], {ground.x, DROP_HEIGHT, ground.z});
        wave.erase(wave.begin() + index);
        co_await engine::WaitForSeconds(DROP_INTERVAL);
    }
}

void GameManager::SpawnSupplyBox(ItemType itemType, Vector3 position) {
    engine::GameObject* object = engine::Instantiate(supplyBoxTemplate.object, position);
    auto* box = object->GetComponent<BoxAir>();
    if (box == nullptr) {
        engine::Destroy(object);
        throw std::runtime_error("the supply box template makes no BoxAir");
    }
    // Decides which item the box leaves on landing, so it must be done before the box reaches the
    // floor.
    box->Setup(itemType);
}

// Switches the whole input canvas on or off; without a canvas the call has no effect.
void GameManager::SetInputActive(bool active) {
    if (engine::GameObject* canvas = inputCanvas.get(); canvas != nullptr) {
        canvas->SetActive(active);
    }
}

void GameManager::PlaySound(AudioType audioType) {
    // Without an AudioManager the match carries on silently.
    if (AudioManager* audio = AudioManager::Instance(); audio != nullptr) {
        audio->PlayerAudio(audioType, false);
    }
}
