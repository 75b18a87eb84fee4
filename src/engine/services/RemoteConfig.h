#pragma once
// The remote-configuration service: tuning values the game fetches at start-up, each a
// string under a key. Values live in three sets: defaults (set by the game), fetched (the last
// answer, waiting to be activated) and activated (what GetValue reads, before the defaults).
// All three are kept in "remote_config.json" in the data directory, so values activated in an
// earlier run are there from the start of the next.
//
// Fetching is a real HTTP GET of the address in the setting "remote_config.url" (a JSON
// object of string values), or, with no address, an offline fetch that faults when its
// time-out ("remote_config.timeout", 5 s) runs out. ServiceSettings.h lists the settings that
// make a fetch fail at once, answer late or never, and the dependency check fail. Time-outs
// and delays count on engine real time. Results arrive on the main thread in a later frame
// (MainThread) and are traced as "remote_config" lines (`op`, `result`, `error`).

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct DependencyResult {
    bool available = false;
    std::string status;  // "available", or the name of what is wrong
};

struct FetchResult {
    bool faulted = false;
    std::string error;  // why, when faulted
};

class RemoteConfig {
  public:
    using Values = std::map<std::string, std::string, std::less<>>;

    // Whether the service can run on this device; `done` runs in a later frame.
    static void CheckDependencies(std::function<void(const DependencyResult&)> done);

    // Replaces the default values (kept for later runs).
    static void SetDefaults(Values defaults);

    // Fetches the values, unless the last successful fetch is younger than
    // `cacheLifetimeSeconds` (0: always fetch). `done` runs in a later frame; a completed fetch
    // leaves its values waiting for Activate.
    static void Fetch(double cacheLifetimeSeconds, std::function<void(const FetchResult&)> done);

    // Makes the fetched values the ones GetValue reads; false when nothing was waiting.
    static bool Activate();

    // The activated value of `key`, else its default, else none.
    static std::optional<std::string> GetValue(std::string_view key);

    // Forgets the in-memory copy and every fetch or check still under way; the next use
    // reads the file of the current data directory again.
    static void Reset();

    static std::filesystem::path FilePath();
};

}  // namespace engine
