#pragma once
// The game's settings: every key is declared with its default (which also fixes its type)
// by the part of the game that reads it; a `--config` JSON file may override them. Nested
// objects in the file address dotted keys ({"ads": {"fill": 1}} sets "ads.fill"). An unknown
// key or a value of the wrong type is an error that names the key, so a typo never passes
// silently.

#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class Settings {
  public:
    // Declaring a key twice keeps the first declaration.
    static void Declare(const std::string& key, nlohmann::json defaultValue,
                        std::string description);
    static bool IsDeclared(std::string_view key);

    // Throws std::runtime_error "FILE: ..." naming the offending key.
    static void LoadFile(const std::filesystem::path& path);
    // The same checks for values already parsed (for tests and the command line).
    static void Apply(const nlohmann::json& values, std::string_view source);
    static void Set(const std::string& key, nlohmann::json value);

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
