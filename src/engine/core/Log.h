#pragma once
// The game's log: information, warnings and errors. Every line goes to stderr (information
// only when verbose), to the log file in the data directory once one is opened, and to anyone
// listening (the trace writes warnings and errors; tests watch for expected errors).

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

const char* LogLevelName(LogLevel level);

class Log {
  public:
    using Listener = std::function<void(LogLevel, std::string_view message)>;

    template <class... Args>
    static void Info(fmt::format_string<Args...> format, Args&&... args) {
        Write(LogLevel::Info, fmt::format(format, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void Warning(fmt::format_string<Args...> format, Args&&... args) {
        Write(LogLevel::Warning, fmt::format(format, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void Error(fmt::format_string<Args...> format, Args&&... args) {
        Write(LogLevel::Error, fmt::format(format, std::forward<Args>(args)...));
    }

    static void Write(LogLevel level, std::string_view message);

    // The least level that reaches stderr; warnings by default, information with --verbose.
    static void SetStderrLevel(LogLevel level);
    // Appends every line to this file from now on; throws std::runtime_error when it cannot.
    static void OpenFile(const std::filesystem::path& path);
    static void CloseFile();

    // Listeners are called in the order they were added; the id removes one again.
    static int AddListener(Listener listener);
    static void RemoveListener(int id);
};

}  // namespace engine
