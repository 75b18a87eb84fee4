#pragma once
// A small world on the virtual clock for tests: frames of 1/60 s, the log and the trace
// captured so a test can look at what happened.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"

namespace testing_support {

struct LogLine {
    engine::LogLevel level;
    std::string message;
};

class WorldFixture : public ::testing::Test {
  protected:
    static constexpr double FRAME = 1.0 / 60.0;

    WorldFixture() {
        engine::Random::InitState(1);
        engine::Input::Driver::Reset();
        logListener_ = engine::Log::AddListener([this](engine::LogLevel level, std::string_view m) {
            logs.push_back({level, std::string(m)});
        });
        traceListener_ = engine::Trace::AddListener(
            [this](const engine::Trace::Line& line) { trace.push_back(line); });
        world = std::make_unique<engine::World>();
    }

    // The world goes before the test's own members, which its teardown callbacks may use.
    void TearDown() override { world.reset(); }

    ~WorldFixture() override {
        world.reset();
        engine::Log::RemoveListener(logListener_);
        engine::Trace::RemoveListener(traceListener_);
        engine::Time::SetTimeScale(1.0f);
    }

    // Runs `count` frames of `dt` seconds of real time each.
    void Step(int count = 1, double dt = FRAME) {
        for (int i = 0; i < count; ++i) {
            realTime += dt;
            engine::Input::Driver::BeginFrame();
            world->Frame(static_cast<float>(dt), realTime);
        }
    }

    // Runs frames until `seconds` of real time have passed.
    void RunFor(double seconds) { Step(static_cast<int>(seconds / FRAME + 0.5)); }

    int CountLogs(engine::LogLevel level) const {
        int n = 0;
        for (const LogLine& line : logs) {
            n += line.level == level ? 1 : 0;
        }
        return n;
    }

    bool Logged(engine::LogLevel level, std::string_view fragment) const {
        for (const LogLine& line : logs) {
            if (line.level == level && line.message.find(fragment) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::vector<engine::Trace::Line> TraceOf(std::string_view kind) const {
        std::vector<engine::Trace::Line> out;
        for (const auto& line : trace) {
            if (line["kind"] == kind) {
                out.push_back(line);
            }
        }
        return out;
    }

    std::unique_ptr<engine::World> world;
    double realTime = 0.0;
    std::vector<LogLine> logs;
    std::vector<engine::Trace::Line> trace;

  private:
    int logListener_ = 0;
    int traceListener_ = 0;
};

}  // namespace testing_support
