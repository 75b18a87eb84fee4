#pragma once
// Shared pieces of the io tests: a scratch directory per test (never the real home), a data
// directory pointed into it, environment variables set for one test, and recorders for the
// log and the trace.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/io/DataDirectory.h"
#include "engine/io/Preferences.h"

namespace iotest {

// A fresh directory under the system's temporary folder, removed again with everything in it.
class ScratchDir {
  public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "sa_io_XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a scratch directory");
        }
        path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// The data directory (not created yet) inside a scratch directory, with a fresh preference
// store; both go back to their defaults afterwards.
class DataDirTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dataDir = scratch.Path() / "data";
        engine::DataDirectory::Set(dataDir);
        engine::Preferences::Reset();
    }
    void TearDown() override {
        engine::Preferences::Reset();
        engine::DataDirectory::Set({});
    }

    ScratchDir scratch;
    std::filesystem::path dataDir;
};

// Sets (or, with none, unsets) an environment variable until the end of the scope.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        Apply(value);
    }
    ~ScopedEnv() { Apply(old_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    void Apply(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name_, value->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

    const char* name_;
    std::optional<std::string> old_;
};

// Every log line while it lives.
class LogRecorder {
  public:
    LogRecorder()
        : id_(engine::Log::AddListener([this](engine::LogLevel level, std::string_view message) {
              lines.emplace_back(level, std::string(message));
          })) {}
    ~LogRecorder() { engine::Log::RemoveListener(id_); }
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    std::vector<std::string> At(engine::LogLevel level) const {
        std::vector<std::string> found;
        for (const auto& [lineLevel, message] : lines) {
            if (lineLevel == level) {
                found.push_back(message);
            }
        }
        return found;
    }

    std::vector<std::pair<engine::LogLevel, std::string>> lines;

  private:
    int id_;
};

// The trace lines of one kind while it lives.
class TraceRecorder {
  public:
    explicit TraceRecorder(std::string kind)
        : kind_(std::move(kind)), id_(engine::Trace::AddListener([this](const auto& line) {
              if (line.value("kind", "") == kind_) {
                  lines.push_back(line);
              }
          })) {}
    ~TraceRecorder() { engine::Trace::RemoveListener(id_); }
    TraceRecorder(const TraceRecorder&) = delete;
    TraceRecorder& operator=(const TraceRecorder&) = delete;

    std::vector<engine::Trace::Line> lines;

  private:
    std::string kind_;
    int id_;
};

}  // namespace iotest
