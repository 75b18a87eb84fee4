#pragma once
// The game's settings: every key is declared with its default (which also fixes its type)
// by the part of the game that reads it; a `--config` JSON file may override them. Nested
// objects in the file address dotted keys ({"ads": {"fill": 1}} sets "ads.fill"). An unknown
// key, a value of the wrong type or a number outside the key's range is an error that names
// the key, so a typo never passes silently.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// The values a number setting takes, both ends included.
struct SettingRange {
    double min;
    double max;
};

class Settings {
  public:
    // A settings file is a page of text; anything much larger is not one.
    static constexpr std::size_t MAX_FILE_BYTES = std::size_t{1} << 20;

    // Declaring a key twice keeps the first declaration.
    static void Declare(const std::string& key, nlohmann::json defaultValue,
                        std::string description, std::optional<SettingRange> range = {});
    static bool IsDeclared(std::string_view key);

    // Throws std::runtime_error "FILE: ..." naming the offending key, or the problem of a file
    // that is not a readable regular file of JSON (nested at most Json::MAX_DEPTH deep).
    static void LoadFile(const std::filesystem::path& path);
    // The same checks for values already parsed (for tests and the command line); `source`
    // begins the messages.
    static void Apply(const nlohmann::json& values, std::string_view source);
    static void Set(const std::string& key, nlohmann::json value,
                    std::string_view source = "setting");

    static const nlohmann::json& Get(std::string_view key);
    static int GetInt(std::string_view key);
    static float GetFloat(std::string_view key);
    static double GetDouble(std::string_view key);
    static bool GetBool(std::string_view key);
    static std::string GetString(std::string_view key);

    // Every key back to its default.
    static void ResetValues();
    // "key (default): description" lines, for --help.
    static std::string Describe();
};

}  // namespace engine
