#include "engine/core/Log.h"

#include <cstdio>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/Time.h"

namespace engine {
namespace {

struct LogState {
    LogLevel stderrLevel = LogLevel::Warning;
    std::FILE* file = nullptr;
    std::vector<std::pair<int, Log::Listener>> listeners;
    int nextId = 1;
    bool writing = false;
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

void Log::Write(LogLevel level, std::string_view message) {
    LogState& state = State();
    if (level >= state.stderrLevel) {
        fmt::print(stderr, "[{}] {}\n", LogLevelName(level), message);
    }
    if (state.file != nullptr) {
        fmt::print(state.file, "frame {} t={:.3f} rt={:.3f} [{}] {}\n", Time::frameCount(),
                   Time::time(), Time::realtimeSinceStartup(), LogLevelName(level), message);
        std::fflush(state.file);
    }
    // A listener that logs would recurse forever; its lines still reach stderr and the file.
    if (state.writing) {
        return;
    }
    struct Guard {
        bool& flag;
        explicit Guard(bool& f) : flag(f) { flag = true; }
        ~Guard() { flag = false; }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
    } guard(state.writing);
    // Copy: a listener may remove itself while it is being told.
    auto listeners = state.listeners;
    for (auto& [id, listener] : listeners) {
        listener(level, message);
    }
}

void Log::SetStderrLevel(LogLevel level) {
    State().stderrLevel = level;
}

void Log::OpenFile(const std::filesystem::path& path) {
    CloseFile();
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (file == nullptr) {
        throw std::runtime_error(fmt::format("cannot open the log file {}", path.string()));
    }
    State().file = file;
}

void Log::CloseFile() {
    LogState& state = State();
    if (state.file != nullptr) {
        std::fclose(state.file);
        state.file = nullptr;
    }
}

int Log::AddListener(Listener listener) {
    LogState& state = State();
    int id = state.nextId++;
    state.listeners.emplace_back(id, std::move(listener));
    return id;
}

void Log::RemoveListener(int id) {
    auto& listeners = State().listeners;
    std::erase_if(listeners, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace engine
