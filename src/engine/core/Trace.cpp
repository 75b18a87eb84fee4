/*
 * Turns events into JSON lines and hands each one to the open file and to the registered
 * listeners. Both share one static state, and Write does nothing when neither is present. The
 * first Open or AddListener also hooks the log, so messages above Info level become lines of kind
 * "log".
 */
#include "engine/core/Trace.h"

#include <cmath>
#include <fstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

struct TraceState {
    std::ofstream file;
    std::vector<std::pair<int, Trace::Listener>> listeners;
    int nextId = 1;
    int logListener = 0;
};

TraceState& State() {
    static TraceState state;
    return state;
}

// Times are rounded to the microsecond so that lines stay short and replay byte for byte.
double Rounded(double seconds) {
    return std::round(seconds * 1e6) / 1e6;
}

void ListenToLog() {
    TraceState& state = State();
    // Open and AddListener both come here, so a second hook would write each log message twice.
    // Listener ids here start at 1, and 0 stands for "not hooked".
    if (state.logListener != 0) {
        return;
    }
    state.logListener = Log::AddListener([](LogLevel level, std::string_view message) {
        // The hook stays in place after Close, so it has to ask again whether anyone is reading.
        if (level == LogLevel::Info || !Trace::Enabled()) {
            return;
        }
        Trace::Write("log", {{"level", LogLevelName(level)}, {"message", message}});
    });
}

}  // namespace

void Trace::Open(const std::filesystem::path& path) {
    TraceState& state = State();
    state.file.close();
    // Closing a stream that is not open sets its fail bit; this drops it before the new open is
    // judged.
    state.file.clear();
    state.file.open(path, std::ios::out | std::ios::trunc);
    if (!state.file) {
        throw std::runtime_error(fmt::format("cannot write the trace file {}", path.string()));
    }
    ListenToLog();
}

void Trace::Close() {
    TraceState& state = State();
    if (state.file.is_open()) {
        state.file.flush();
        state.file.close();
    }
}

void Trace::Flush() {
    TraceState& state = State();
    if (state.file.is_open()) {
        state.file.flush();
    }
}

bool Trace::Enabled() {
    const TraceState& state = State();
    return state.file.is_open() || !state.listeners.empty();
}

void Trace::Write(std::string_view kind, const Line& fields) {
    TraceState& state = State();
    if (!Enabled()) {
        return;
    }
    Line line;
    line["frame"] = Time::frameCount();
    line["t"] = Rounded(Time::time());
    line["rt"] = Rounded(Time::realtimeSinceStartup());
    line["kind"] = kind;
    // A field named like a common one replaces its value but keeps its place in the line. Anything
    // other than an object adds no fields, and the line still goes out.
    if (fields.is_object()) {
        for (const auto& [key, value] : fields.items()) {
            line[key] = value;
        }
    }
    if (state.file.is_open()) {
        // Invalid UTF-8 in a field (a player's name, a file's text) is replaced, never fatal.
        state.file << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    }
    // The loop runs over a copy because a listener may add or remove listeners. One removed
    // meanwhile still gets this line.
    auto listeners = state.listeners;
    for (auto& [id, listener] : listeners) {
        listener(line);
    }
}

int Trace::AddListener(Listener listener) {
    TraceState& state = State();
    ListenToLog();
    int id = state.nextId++;
    state.listeners.emplace_back(id, std::move(listener));
    return id;
}

void Trace::RemoveListener(int id) {
    std::erase_if(State().listeners, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace engine
