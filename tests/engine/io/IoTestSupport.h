#pragma once
// Shared pieces of the io tests: a scratch directory per test (never the real home), a data
// directory pointed into it, environment variables set for one test (support/Scratch.h), and
// recorders for the log and the trace.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/io/DataDirectory.h"
#include "engine/io/DataFile.h"
#include "engine/io/IoFaults.h"
#include "engine/io/Preferences.h"
#include "support/Scratch.h"

namespace iotest {

using testing_support::ScopedEnv;
using testing_support::ScratchDir;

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
        engine::IoFaults::Clear();
        engine::DataFile::ResetReports();
    }

    ScratchDir scratch;
    std::filesystem::path dataDir;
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
