#pragma once
// Scripted input: a JSON list of timed steps that plays a person's part in a run, for tests,
// soak runs and demonstrations. Each step names its kind with "do" and when it happens with
// "at" (seconds of real time since the start):
//
//   [ {"at": 0.5, "do": "pointer_down", "x": 270, "y": 800},
//     {"at": 0.8, "do": "pointer_move", "x": 320, "y": 760},
//     {"at": 1.0, "do": "pointer_up", "x": 320, "y": 760},
//     {"at": 2.0, "do": "pause"}, {"at": 6.0, "do": "resume"},
//     {"at": 9.0, "do": "quit"} ]
//
// Other parts of the engine add kinds of their own with RegisterKind before a script is loaded
// (the UI's taps and typing, the test ads' answers, the virtual joystick). The backends play a
// script through the frame pump (FramePump.h), which runs the steps due before each frame.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/io/Json.h"

namespace engine {

class FramePump;
class World;

struct ScriptStep {
    double at = 0.0;
    std::string kind;
    nlohmann::json fields;  // the whole step as written
    int index = 0;          // position in the file, for messages
};

// What a step may act on while it runs: the world, and the frame loop that runs the script
// (for pausing it as the application going to the background would).
struct ScriptContext {
    World& world;
    FramePump& pump;
};

class Script {
  public:
    using Validator = std::function<void(const JsonReader& step)>;
    using Runner = std::function<void(const ScriptStep& step, ScriptContext& context)>;

    static void RegisterKind(const std::string& kind, Validator validate, Runner run);

    // An hour of steps a few times a second is well under a megabyte.
    static constexpr std::size_t MAX_FILE_BYTES = std::size_t{4} << 20;

    // Reads and checks the whole file; throws std::runtime_error naming the file and the step,
    // or the file's own problem (not a regular file, over MAX_FILE_BYTES, nested deeper than
    // Json::MAX_DEPTH).
    static Script Load(const std::filesystem::path& path);
    static Script Parse(const nlohmann::json& steps, std::string_view fileName);

    // Runs every step due at real time `now` that has not run yet, in order.
    void RunDue(double now, ScriptContext& context);
    bool finished() const { return next_ >= steps_.size(); }
    const std::vector<ScriptStep>& steps() const { return steps_; }

  private:
    std::vector<ScriptStep> steps_;
    size_t next_ = 0;
};

}  // namespace engine
