#pragma once
// Reading the game's JSON data files (settings, scripts, maps, the level table, catalogues)
// with errors that say which file and which field is wrong, for example
//     maps/3.json: field 'walls[2].size' must be a number
//
//     JsonReader map(Json::ReadFile(path), "maps/3.json");   // keep the json alive meanwhile
//     int players = map.Int("maxPlayer");
//     Vector3 spawn = map.Object("spawn").Vec3("position");
//     for (const JsonReader& wall : map.Array("walls")) { float size = wall.Float("size"); }
//     float speed = map.Float("speed", 4.0f);                 // optional, with its default

#include <cstddef>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Vector3.h"

namespace engine {

class Json {
  public:
    // No file the game reads nests anywhere near this deep (a map has four levels); a text that
    // does is refused before it is parsed, so that nothing hostile can exhaust the stack of
    // whatever walks the parsed value afterwards.
    static constexpr int MAX_DEPTH = 64;
    // The game's data files are a few kilobytes each.
    static constexpr std::size_t MAX_FILE_BYTES = std::size_t{1} << 20;

    // The content of `path` parsed; throws std::runtime_error "<path>: <problem>" when the file
    // is missing, unreadable, not a regular file or over `maxBytes`, or is not JSON (the
    // problem then gives line and column). For the files the game ships and the ones named on
    // the command line, which may be links.
    static nlohmann::json ReadFile(const std::filesystem::path& path,
                                   std::size_t maxBytes = MAX_FILE_BYTES);

    // Parses text that came from `fileName`, which names it in the error messages. Text nested
    // deeper than MAX_DEPTH is a parse error. Safe on any thread.
    static nlohmann::json Parse(std::string_view text, std::string_view fileName);
};

// A view of one value in a parsed file that remembers where the value is, for the messages.
// It does not own the value: the nlohmann::json it was made from must outlive it.
class JsonReader {
  public:
    JsonReader(const nlohmann::json& value, std::string_view fileName);

    // Required fields of the object viewed: a missing or ill-typed field throws
    // std::runtime_error naming the file and the field's path.
    int Int(std::string_view field) const;
    float Float(std::string_view field) const;  // integers are numbers too
    bool Bool(std::string_view field) const;
    std::string String(std::string_view field) const;
    Vector3 Vec3(std::string_view field) const;  // [x, y, z]
    JsonReader Object(std::string_view field) const;
    std::vector<JsonReader> Array(std::string_view field) const;

    // Optional fields: `fallback` when the field is absent; present but ill-typed still throws.
    bool Has(std::string_view field) const;
    int Int(std::string_view field, int fallback) const;
    float Float(std::string_view field, float fallback) const;
    bool Bool(std::string_view field, bool fallback) const;
    std::string String(std::string_view field, std::string_view fallback) const;
    Vector3 Vec3(std::string_view field, Vector3 fallback) const;

    // The viewed value itself, for elements of arrays and for files whose top level is one.
    int AsInt() const;
    float AsFloat() const;
    bool AsBool() const;
    std::string AsString() const;
    Vector3 AsVec3() const;
    std::vector<JsonReader> Elements() const;

    const nlohmann::json& Value() const { return *value_; }
    const std::string& FileName() const { return *fileName_; }
    // Where the value is in its file, as in "walls[2].size"; empty for the top level.
    const std::string& Path() const { return path_; }

    // An error in the same form, for the caller's own checks: throw r.Error("time", "must be
    // positive") gives "level_data: field 'levels[4].time' must be positive".
    std::runtime_error Error(std::string_view problem) const;
    std::runtime_error Error(std::string_view field, std::string_view problem) const;

  private:
    JsonReader(const nlohmann::json& value, std::shared_ptr<const std::string> fileName,
               std::string path);

    const nlohmann::json& Members() const;
    JsonReader Field(std::string_view field) const;
    std::string FieldPath(std::string_view field) const;

    const nlohmann::json* value_;
    std::shared_ptr<const std::string> fileName_;
    std::string path_;
};

}  // namespace engine
