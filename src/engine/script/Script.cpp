/*
 * Turns a JSON list of timed steps into a sorted queue and plays it against the clock. Parse looks
 * up each step's kind in one process-wide table, runs that kind's validator and keeps the step;
 * RunDue later looks the kind up again and calls its runner, so a kind must be registered before a
 * script naming it is parsed. A bad step rejects the whole script at load, while one that throws a
 * standard exception during play is logged and passed over.
 */
#include "engine/script/Script.h"

#include <algorithm>
#include <map>

#include <fmt/format.h>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/script/FramePump.h"

namespace engine {
namespace {

struct Kind {
    Script::Validator validate;
    Script::Runner run;
};

Vector2 PointOf(const ScriptStep& step) {
    return {step.fields.at("x").get<float>(), step.fields.at("y").get<float>()};
}

// The values are dropped: these reads are made for the errors they throw, so that PointOf can
// later take x and y as present and numeric.
void RequirePoint(const JsonReader& step) {
    (void)step.Float("x");
    (void)step.Float("y");
}

void NoFields(const JsonReader& step) {
    (void)step;
}

// Built on the first call, so RegisterKind works even from another file's static initialiser.
std::map<std::string, Kind, std::less<>>& Kinds() {
    static std::map<std::string, Kind, std::less<>> kinds = {
        {"pointer_down",
         {RequirePoint,
          [](const ScriptStep& s, ScriptContext&) { Input::Driver::PointerDown(PointOf(s)); }}},
        {"pointer_move",
         {RequirePoint,
          [](const ScriptStep& s, ScriptContext&) { Input::Driver::PointerMove(PointOf(s)); }}},
        {"pointer_up",
         {RequirePoint,
          [](const ScriptStep& s, ScriptContext&) { Input::Driver::PointerUp(PointOf(s)); }}},
        {"pause", {NoFields, [](const ScriptStep&, ScriptContext& c) { c.pump.SetPaused(true); }}},
        {"resume",
         {NoFields, [](const ScriptStep&, ScriptContext& c) { c.pump.SetPaused(false); }}},
        {"quit", {NoFields, [](const ScriptStep&, ScriptContext& c) { c.world.RequestQuit(); }}},
    };
    return kinds;
}

}  // namespace

// A name already in the table, built-in ones included, is replaced. Steps keep only the name, so
// scripts already parsed get the new runner too.
void Script::RegisterKind(const std::string& kind, Validator validate, Runner run) {
    Kinds()[kind] = Kind{std::move(validate), std::move(run)};
}

Script Script::Load(const std::filesystem::path& path) {
    const nlohmann::json steps = Json::ReadFile(path, MAX_FILE_BYTES);
    return Parse(steps, path.string());
}

Script Script::Parse(const nlohmann::json& steps, std::string_view fileName) {
    if (!steps.is_array()) {
        throw std::runtime_error(fmt::format("{}: a script is a list of steps", fileName));
    }
    Script script;
    const JsonReader top(steps, fileName);
    int index = 0;
    for (const JsonReader& step : top.Elements()) {
        if (!step.Value().is_object()) {
            throw step.Error("must be an object with \"at\" and \"do\"");
        }
        (void)step.Float("at");  // checks it is there and a number
        // Read at full precision: 0.3 must not become 0.30000001 and miss its frame.
        const double at = step.Value().at("at").get<double>();
        if (at < 0.0) {
            throw step.Error("at", "must not be negative");
        }
        const std::string kind = step.String("do");
        auto it = Kinds().find(kind);
        if (it == Kinds().end()) {
            throw step.Error("do", fmt::format("names an unknown step '{}'", kind));
        }
        it->second.validate(step);
        // The index counts from 0 in file order and is set before the sort, so messages still
        // point at the step as written.
        script.steps_.push_back(ScriptStep{at, kind, step.Value(), index++});
    }
    // Steps run in time order; steps at the same time keep the file's order.
    std::stable_sort(script.steps_.begin(), script.steps_.end(),
                     [](const ScriptStep& a, const ScriptStep& b) { return a.at < b.at; });
    return script;
}

void Script::RunDue(double now, ScriptContext& context) {
    // The tolerance absorbs rounding in a summed clock: ten additions of 0.1 give
    // 0.9999999999999999, and a step at 1.0 still runs then. After a long frame several steps may
    // run in one call.
    while (next_ < steps_.size() && steps_[next_].at <= now + 1e-9) {
        // Moves on before running, so a step that throws is not tried again next frame.
        const ScriptStep& step = steps_[next_++];
        if (Trace::Enabled()) {
            Trace::Write("script", {{"step", step.index}, {"do", step.kind}});
        }
        try {
            Kinds().at(step.kind).run(step, context);
        } catch (const std::exception& e) {
            Log::Error("Script step {} ({}) failed: {}", step.index, step.kind, e.what());
        }
    }
}

}  // namespace engine
