#pragma once
// The trace: one JSON object per line for everything the game did that tests and people want
// to see afterwards. Every line starts with `frame`, `t` (game time), `rt` (real time) and
// `kind`; the writer of each kind adds its own fields. The kinds are listed in the README.

#include <filesystem>
#include <functional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class Trace {
  public:
    using Line = nlohmann::ordered_json;
    using Listener = std::function<void(const Line&)>;

    // Opens (truncates) the trace file; throws std::runtime_error when it cannot.
    static void Open(const std::filesystem::path& path);
    static void Close();
    // Writes what is buffered through to the file. The frame loop calls it once per frame, so
    // that a run that is killed leaves every complete line up to its last frame.
    static void Flush();

    // Whether anyone reads the trace; callers skip building lines when nobody does.
    static bool Enabled();

    // Writes one line of the given kind with `fields` (a JSON object) after the common fields.
    static void Write(std::string_view kind, const Line& fields);

    static int AddListener(Listener listener);
    static void RemoveListener(int id);
};

}  // namespace engine
