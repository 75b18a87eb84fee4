#pragma once
// The game's front to the remote configuration and analytics services. Each tuning value has
// a getter with a built-in default; the remote value is used only once this run's fetch has
// completed, so the game plays the same offline.
//
// Start-up, from Awake: the dependency check (A) leads to the fetch (B), whose result (C)
// settles the configuration; so does a failed check. Whoever ends start-up hears of it
// through `onConfigurationSettled` (the first scene connects it to StartupEnd) and then asks
// PrepareStartScene for the data's half of the end of start-up.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Singleton.h"
#include "engine/services/RemoteConfig.h"

class FirebaseServiceController : public engine::Singleton<FirebaseServiceController> {
  public:
    // The preference that remembers the build for which the remote defaults were last reset.
    static constexpr const char* FIREBASE_CACHE = "firebase_cache_ver";

    bool hasCompleteInitFirebase = false;
    // Called when the dependency check failed or the fetch finished, either way.
    std::function<void()> onConfigurationSettled;
    static inline bool isTester = false;
    static inline bool isGD = false;

    // Integer values: the default until the fetch completed, or when the remote value is
    // empty or (with a warning naming the key) not a decimal integer.
    int GetAdsFullDelay() const;
    int GetAdsFullUnlock() const;
    int GetBannerUnlock() const;
    int GetSkinUnlockPrice() const;
    int GetHatUnlockPrice() const;
    int GetAdsCoinReward() const;
    // The remote level table once fetched and not empty, else the packaged "level_data".
    std::string GetLevelData() const;
    // Where GetLevelData's text comes from, as errors about it name it.
    std::string LevelDataSource() const;
    std::string GetVersion() const;
    // Device identifiers; empty unless the value is longer than 4 characters.
    std::vector<std::string> GetPlayTestIds() const;
    std::vector<std::string> GetGameDesignerIds() const;

    bool IsTester() const { return isTester; }
    bool IsGameDesigner() const { return isGD; }
    bool IsTestDevice() const { return isTester || isGD; }

    // The data's part of the end of start-up, with the configuration as it stands: loads the
    // level table and the skin prices, and names the scene the player starts in, "MainMenu",
    // or "Tutorial" (with the first row of the level table) for one who has not finished the
    // tutorial. Throws std::runtime_error when a catalogue or a manager is missing or broken.
    static std::string PrepareStartScene();

    void Awake() override;

  private:
    void OnDependenciesChecked(const engine::DependencyResult& result);  // A
    void InitializeFirebase();                                           // B
    void OnFetchFinished(const engine::FetchResult& result);             // C
    void ConfigurationSettled();

    bool ShouldUseRemote(const std::optional<std::string>& value) const;
    int GetInt(std::string_view key, int fallback) const;
    std::vector<std::string> GetIds(std::string_view key) const;
};
