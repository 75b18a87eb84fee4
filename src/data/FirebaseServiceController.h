#pragma once
// The game's front to the remote configuration and analytics services, and the end of
// start-up. Each tuning value has a getter with a built-in default; the remote value is used
// only once this run's fetch has completed, so the game plays the same offline.
//
// Start-up, from Awake: the dependency check (A) leads to the fetch (B), whose result (C)
// ends start-up (E); a 3-second real-time fallback (D) ends it too if nothing has. E runs
// once: it loads the level table and the prices, waits until the ad mediation is ready, and
// loads "MainMenu", or "Tutorial" for a player who has not finished it.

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
    bool hasLoadScene = false;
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

    // Step E waits until this holds. It holds at once until the ad facade installs its own
    // check (whether the mediation adapter has initialised); an empty one puts that back.
    static void SetMediationReadyCheck(std::function<bool()> check);

    void Awake() override;

  private:
    void OnDependenciesChecked(const engine::DependencyResult& result);  // A
    void InitializeFirebase();                                           // B
    void OnFetchFinished(const engine::FetchResult& result);             // C
    engine::Routine FallbackLoadScene();                                 // D
    void LoadStartScene();                                               // E
    engine::Routine WaitForMediationThenLoad();

    bool ShouldUseRemote(const std::optional<std::string>& value) const;
    int GetInt(std::string_view key, int fallback) const;
    std::vector<std::string> GetIds(std::string_view key) const;
};
