/*
 * Follows one match from outside and writes its outcome as a JSON record, then asks the world to
 * quit. After each update Follow moves through the stages Waiting, Match, Ended and Done, reading
 * the match, the player and the result screen as it goes. Beside it a trace listener counts items
 * taken and ads asked for. Values are copied into members while their sources exist, because the
 * match and its screen may be gone when Write runs. The record is written only back in the menu,
 * after the coins have been credited.
 */
#include "simulate/MatchRecorder.h"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "data/DataManager.h"
#include "data/LevelDataController.h"
#include "data/SkinManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/io/AtomicFile.h"
#include "foundation/startup/GameController.h"
#include "match/character/CharacterBase.h"
#include "match/flow/GameManager.h"
#include "match/items/ItemOnUser.h"
#include "screens/end/GameEndUI.h"
#include "simulate/TraceValues.h"

namespace {

// A match in this scene is not recorded; the recorder goes on waiting for one elsewhere.
constexpr const char* TUTORIAL_SCENE = "Tutorial";

int Owned(const std::vector<Skin>& catalogue, SkinType type, const DataManager& data) {
    return static_cast<int>(std::count_if(catalogue.begin(), catalogue.end(), [&](const Skin& s) {
        return data.CheckSkinOwned(s.id, type);
    }));
}

// Being in the match's list of living characters is what counts, so a revived player is alive
// again as soon as the list holds them.
bool Alive(const GameManager& match, const CharacterBase* player) {
    return std::find(match.charactersAlive.begin(), match.charactersAlive.end(), player) !=
           match.charactersAlive.end();
}

}  // namespace

MatchRecorder::MatchRecorder(engine::World& world, std::filesystem::path resultFile,
                             bool abortInMatch)
    : WorldSystem(engine::SystemOrder::Service),
      world_(world),
      resultFile_(std::move(resultFile)),
      abortInMatch_(abortInMatch) {
    // The listener captures `this`, so the destructor has to remove it before the object goes
    // away.
    traceListener_ = engine::Trace::AddListener([this](const engine::Trace::Line& line) {
        // Ended counts too, so ads asked for between the result screen and the menu are included.
        // Anything before the match is left out.
        if (stage_ != Stage::Match && stage_ != Stage::Ended) {
            return;
        }
        // Every trace line must carry a string "kind"; get_ref borrows it without a copy and
        // throws if it has another type.
        const std::string& kind = line["kind"].get_ref<const std::string&>();
        if (kind == "bus" && line["type"] == "OnTakeItem") {
            ++items_[TracedEnumName(line["data"][0])];
        } else if (kind == "ad" && line.contains("op") &&
                   (line["op"] == "ShowVideoReward" || line["op"] == "ShowInterstitial")) {
            ++adsAsked_;
            // An ad counts as shown only if the line names a network. Three requests, one of them
            // with a null network, give 3 asked and 2 shown.
            adsShown_ += line.contains("network") && !line["network"].is_null() ? 1 : 0;
        }
    });
    world_.AddSystem(this);
}

MatchRecorder::~MatchRecorder() {
    world_.RemoveSystem(this);
    engine::Trace::RemoveListener(traceListener_);
}

// Done is final: without this test the record would be written again on each frame until the world
// quits.
void MatchRecorder::AfterUpdate(float) {
    if (stage_ != Stage::Done) {
        Follow();
    }
}

// The stages are separate ifs, not an else chain, so one call can pass through several of them,
// for example from Match to Ended and on to the menu check.
void MatchRecorder::Follow() {
    if (stage_ == Stage::Waiting) {
        if (!GameManager::HasInstance()) {
            return;
        }
        const engine::Scene* scene = GameManager::Instance()->gameObject()->scene();
        if (scene == nullptr || scene->name() == TUTORIAL_SCENE) {
            return;
        }
        map_ = scene->name();
        if (LevelDataController::HasInstance()) {
            row_ = LevelDataController::Instance()->currentLevel.id;
        }
        stage_ = Stage::Match;
    }
    if (stage_ == Stage::Match) {
        if (!GameManager::HasInstance()) {
            // The match went away without a result screen.
            ending_ = "left";
            stage_ = Stage::Ended;
            return;
        }
        const GameManager& match = *GameManager::Instance();
        const CharacterBase* player = match.Player();
        // A negative playStart_ means that play has not begun. It is set on the first frame seen
        // in Play, so this block runs once per recorder.
        if (playStart_ < 0.0 && match.GameState() == GameState::Play) {
            playStart_ = engine::Time::timeAsDouble();
            characters_ = match.MaxPlayer();
            // Ends the process in the middle of play, before any record is written.
            if (abortInMatch_) {
                // A crash on purpose leaves no core file behind.
                const rlimit none{0, 0};
                setrlimit(RLIMIT_CORE, &none);
                std::abort();
            }
        }
        if (player == nullptr || playStart_ < 0.0) {
            return;
        }
        const bool alive = Alive(match, player);
        // Fixed on the first frame the player is out, with 0 meaning still in. If five others are
        // standing then, the place is 6, and it stays 6 however many of them fall later.
        if (!alive && placeIfOut_ == 0) {
            // Everyone still standing ranks above a player who is out.
            placeIfOut_ = static_cast<int>(match.charactersAlive.size()) + 1;
        } else if (alive && placeIfOut_ != 0) {
            // revived_ stays true from here on, but the place is cleared so that a second death is
            // ranked by the count at that time.
            revived_ = true;
            placeIfOut_ = 0;
        }
        // Only the increase since the last frame is credited, to the weapon held now. Going from 3
        // to 5 kills adds 2 to that weapon, or to "none" with empty hands.
        if (player->Kills() > kills_) {
            const ItemOnUser* weapon = player->weapon.get();
            killsByWeapon_[weapon != nullptr ? EnumName(weapon->itemType) : "none"] +=
                player->Kills() - kills_;
            kills_ = player->Kills();
        }
        spree_ = player->KillingSpreeMax();
        // Searched for until one is found, then kept. Its existence is not the end of the match:
        // the code below waits for hasShowed.
        if (!endScreen_) {
            for (GameEndUI* screen : world_.Components<GameEndUI>()) {
                endScreen_ = screen;
                break;
            }
        }
        const GameEndUI* screen = endScreen_.get();
        if (screen == nullptr || !screen->hasShowed) {
            return;
        }
        duration_ = engine::Time::timeAsDouble() - playStart_;
        // With the player still in, the screen comes as the match ends, by the clock or by
        // the head count.
        if (alive) {
            ending_ = match.TimeLeft() > 0.0f ? "head_count" : "clock";
        } else {
            ending_ = "player_out";
        }
        playerOut_ = !alive;
        place_ = placeIfOut_;
        if (alive) {
            // The position in the ranking counted from 1: the first entry gives place 1. A player
            // missing from a ranking of four would get 5.
            const auto& ranking = match.characterSortByScore;
            place_ = static_cast<int>(std::find(ranking.begin(), ranking.end(), player) -
                                      ranking.begin()) +
                     1;
        }
        // Provisional: the menu's figure replaces it before the record is written.
        coins_ = screen->coinEarn;
        stage_ = Stage::Ended;
    }
    if (stage_ == Stage::Ended) {
        // Read on every frame while the screen exists. Once it is gone with its scene, victory_
        // keeps the last value.
        if (const GameEndUI* screen = endScreen_.get(); screen != nullptr) {
            victory_ = screen->isGameWin;
        }
        const engine::Scene* active = world_.GetActiveScene();
        const GameController* results =
            GameController::HasInstance() ? GameController::Instance() : nullptr;
        // Back in the menu once it has credited the coins of the match.
        if (active != nullptr && active->name() == GameEndUI::MENU_SCENE && results != nullptr &&
            !results->shouldSpawnCoinPlyFXInMainMenu) {
            coins_ = results->coinEarn;
            Write();
            // Set before the quit request, so further updates before the world stops do nothing.
            stage_ = Stage::Done;
            world_.RequestQuit();
        }
    }
}

// The ordered JSON type keeps the keys in the order they are added here.
void MatchRecorder::Write() {
    using Json = nlohmann::ordered_json;
    Json record;
    record["map"] = map_;
    record["row"] = row_;
    record["characters"] = characters_;
    // Rounded to hundredths of a second: 83.4567 becomes 83.46.
    record["duration"] = std::round(duration_ * 100.0) / 100.0;
    record["ending"] = ending_;
    record["victory"] = victory_;
    record["player_out"] = playerOut_;
    record["revived"] = revived_;
    record["kills"] = kills_;
    record["spree"] = spree_;
    record["place"] = place_;
    record["coins"] = coins_;
    // Without these managers their keys are left out, not written as 0, so a reader of the record
    // must allow for their absence.
    if (DataManager::HasInstance()) {
        const DataManager& data = *DataManager::Instance();
        record["coins_total"] = data.Coin();
        record["exp"] = data.Exp();
        record["level"] = data.Level();
        if (SkinManager::HasInstance()) {
            const SkinManager& skins = *SkinManager::Instance();
            record["skins"] = Owned(skins.skins, SkinType::Skin, data);
            record["hats"] = Owned(skins.hats, SkinType::Hat, data);
        }
    }
    record["items"] = items_;
    record["kills_by_weapon"] = killsByWeapon_;
    // The JSON library turns a list of pairs that each start with a string into an object, so this
    // is {"asked": ..., "shown": ...} and not an array.
    record["ads"] = {{"asked", adsAsked_}, {"shown", adsShown_}};
    engine::AtomicFile::Write(resultFile_, record.dump());
}
