#pragma once
// The keeper of the player's progress: one GameData record in memory and its save file
// "data.dat" in the data directory. It loads the file when it registers as the global
// instance (and writes it back at once), so every other manager finds the record ready.
// Nothing else is saved implicitly: callers change the record through the operations below
// and call SaveData() themselves (the scene loader through SaveHook, which this installs). The
// display name lives in the preference store.
//
// The file is the record's JSON text scrambled with KEY (Utils::XOROperator) and wrapped as a
// binary string stream; a new player's file is 103 bytes. Every save goes through a temporary
// beside the file that is then renamed over it, so a crash leaves the old or the new record.
// Nothing a player had is overwritten unseen (DataFile names the copies):
// - a file that cannot be read (no permission, not a regular file, a link, too large) or does
//   not load is moved aside before a new record replaces it, with one error in the log;
// - a record that loads with a missing, unknown or out-of-range member is kept as read, each
//   such member is a warning, and a copy of the file is kept before the next save replaces it;
// - a file that can be neither read nor moved aside is not written at all for the whole run.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/GameData.h"
#include "data/SkinType.h"
#include "engine/core/Singleton.h"

class DataManager : public engine::Singleton<DataManager> {
  public:
    // The scramble key, fixed when the game is built (the CMake setting SA_SAVE_KEY); it must
    // never change, or the players' files stop loading.
    static const std::string_view KEY;

    std::filesystem::path dataPath;
    GameData gameData;

    int Coin() const { return gameData.coin; }
    // Stored as given: no bound, no save, no message.
    void SetCoin(int value) { gameData.coin = value; }
    int Level() const { return gameData.level; }
    int Exp() const { return gameData.exp; }
    // The experience rule: counts the update for analytics once a tutorial is done, then
    // levels up when `value` is exactly the level's threshold (2 at level 1, else 5).
    void SetExp(int value);
    // The player's name, as the name tag over the character shows it: at most this many
    // characters, so it fits the tag's plate and every name the game makes up ("Player" and
    // five digits) fits too.
    static constexpr int CHARACTER_NAME_LIMIT = 12;
    // Stored and read back without control characters or broken UTF-8 and cut to the limit,
    // also when the preference file was edited by hand.
    std::string CharacterName() const;
    void SetCharacterName(std::string_view name);

    // A save file is a hundred bytes and a few more per skin; over a megabyte it is not one.
    static constexpr std::size_t MAX_FILE_BYTES = std::size_t{1} << 20;

    void LoadData();
    // A file that cannot be written is logged (once while the saves keep failing) and the
    // record stays in memory for the next save; the game goes on.
    void SaveData();
    void ResetData();
    void CheckForLevelUp();

    bool CheckSkinOwned(int id, SkinType skinType) const;
    void AddSkin(int id, SkinType skinType);
    bool HasCompleteTut(int id) const;
    void CompleteTut(int id);

    // The level label analytics reports: "lv" followed by countExp.
    std::string LevelLabel() const;

    // The bytes of a save file holding `data`, and the record in such bytes. DecodeRecord
    // throws std::runtime_error "data.dat: <reason>" for anything that is not one, and puts
    // what loads but looks wrong in `doubts` (GameData::FromJson).
    static std::vector<std::uint8_t> EncodeRecord(const GameData& data);
    static GameData DecodeRecord(std::span<const std::uint8_t> bytes,
                                 std::vector<std::string>* doubts = nullptr);

    void OnDestroy() override;

  protected:
    void Init() override;

  private:
    // Set when the file could be neither read nor moved aside: it is never written over.
    bool fileLeftAlone_ = false;
};
