/*
 * Sends a log line to up to three places in turn: stderr when its level is high enough, the file
 * when one is open, then the listeners. Write drives this, and everything works on one LogState
 * that is built on first use. When the file fails with a std::exception the line still goes to the
 * other two, and ToFile reports the failure through them once. OpenFile throws instead, so a
 * caller learns at once that no file is in use.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/Time.h"
#include "engine/io/AppendFile.h"

namespace engine {
namespace {

struct LogState {
    LogLevel stderrLevel = LogLevel::Warning;
    std::unique_ptr<AppendFile> file;
    // The log file's last line was lost: said once, and not again until a line gets through.
    bool fileFailing = false;
    std::vector<std::pair<int, Log::Listener>> listeners;
    // Goes up by one with each listener and is not wound back on removal, so an old id cannot
    // remove a newer listener.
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
    // Reached only by a value outside the enum, such as one made by a cast.
    return "info";
}

namespace {

void Tell(LogState& state, LogLevel level, std::string_view message) {
    // A listener that logs would recurse forever; its lines still reach stderr and the file.
    if (state.writing) {
        return;
    }
    // Clears the flag even when a listener throws; left set, it would silence the listeners for
    // good.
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

void ToStderr(const LogState& state, LogLevel level, std::string_view message) {
    // Levels compare by their enum values: with the default Warning (1), Info (0) is dropped and
    // Error (2) is printed.
    if (level >= state.stderrLevel) {
        fmt::print(stderr, "[{}] {}\n", LogLevelName(level), message);
    }
}

void ToFile(LogState& state, LogLevel level, std::string_view message) {
    try {
        state.file->Append(fmt::format("frame {} t={:.3f} rt={:.3f} [{}] {}\n", Time::frameCount(),
                                       Time::time(), Time::realtimeSinceStartup(),
                                       LogLevelName(level), message));
        state.fileFailing = false;
    } catch (const std::exception& e) {
        if (state.fileFailing) {
            return;
        }
        state.fileFailing = true;
        // Not into the file, which is what failed; stderr and the listeners (the trace) hear it.
        const std::string failure = fmt::format(
            "{}; log lines go to stderr only until the file can be written again", e.what());
        ToStderr(state, LogLevel::Error, failure);
        Tell(state, LogLevel::Error, failure);
    }
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    LogState& state = State();
    ToStderr(state, level, message);
    if (state.file) {
        ToFile(state, level, message);
    }
    Tell(state, level, message);
}

void Log::SetStderrLevel(LogLevel level) {
    State().stderrLevel = level;
}

void Log::OpenFile(const std::filesystem::path& path) {
    // The old file goes first, so when Open throws, no file is in use and logging carries on
    // without one.
    CloseFile();
    auto file = std::make_unique<AppendFile>(path);
    try {
        file->Open();
    } catch (const std::exception& e) {
        throw std::runtime_error(fmt::format("cannot open the log file: {}", e.what()));
    }
    LogState& state = State();
    state.file = std::move(file);
    state.fileFailing = false;
}

void Log::CloseFile() {
    LogState& state = State();
    if (!state.file) {
        return;
    }
    // Taken out of the state before Close, so the Write below finds no file and reports the
    // failure only to stderr and the listeners.
    const std::unique_ptr<AppendFile> file = std::move(state.file);
    try {
        file->Close();
    } catch (const std::exception& e) {
        Write(LogLevel::Error, e.what());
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
