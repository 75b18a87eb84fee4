#pragma once
// The key-value preference store: small settings and flags the game keeps between runs (the
// player's name, the player's choices, counters of watched videos). One store per run,
// kept in "prefs.json" in the data directory as a JSON object whose values keep their type
// (integer, float or string). The file is read on first use and rewritten on every change,
// through AtomicFile, so a crash never loses a value that was set before it. A file that
// cannot be read or does not load is moved aside (DataFile) and the store starts empty; a
// change that cannot be written is logged, kept in memory and written with the next one.
// Every change is traced as a "pref" line with `key` and `value` (null for a deletion).

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class Preferences {
  public:
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);  // throws for NaN and infinities
    static void SetString(std::string_view key, std::string_view value);  // valid UTF-8 only

    // The stored value, or `fallback` when the key is absent or holds another type.
    static int GetInt(std::string_view key, int fallback = 0);
    static float GetFloat(std::string_view key, float fallback = 0.0f);
    static std::string GetString(std::string_view key, std::string_view fallback = "");

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Changes are written as they are made; Save writes again only what a failed write left
    // unsaved.
    static void Save();

    // Forgets the in-memory copy, unsaved changes included; the next access reads the file of
    // the current data directory again. A change of data directory is noticed on its own.
    static void Reset();

    // The file of the store in the current data directory.
    static std::filesystem::path FilePath();
};

}  // namespace engine
