#pragma once
// A small world on the virtual clock for tests: frames of 1/60 s run through the engine's
// frame pump as a backend runs them, a home of the test's own (so the data directory is a
// fresh one unless the test names another), and the log and the trace captured so a test can
// look at what happened.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/script/FramePump.h"
#include "engine/script/Script.h"
#include "support/Scratch.h"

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
    void TearDown() override { ResetWorld(); }

    ~WorldFixture() override {
        ResetWorld();
        engine::Log::RemoveListener(logListener_);
        engine::Trace::RemoveListener(traceListener_);
        engine::Time::SetTimeScale(1.0f);
    }

    // Runs `count` frames of `dt` seconds of real time each. A frame in which the run stops (a
    // quit) or that the application spends in the background runs no world frame.
    void Step(int count = 1, double dt = FRAME) {
        for (int i = 0; i < count; ++i) {
            StepFeeding({}, dt);
        }
    }

    // One frame of `dt`, with `feed` called once its input has begun, as a backend feeds the
    // events of the frame (a tap, a key).
    engine::FramePump::Outcome StepFeeding(const std::function<void()>& feed, double dt = FRAME) {
        engine::FramePump& framePump = Pump();
        realTime += dt;
        framePump.BeginFrame();
        if (feed) {
            feed();
        }
        return framePump.Run(realTime, static_cast<float>(dt));
    }

    // Runs frames until `seconds` of real time have passed.
    void RunFor(double seconds) { Step(static_cast<int>(seconds / FRAME + 0.5)); }

    // Plays `steps` (a script's JSON list) from now on: each frame of Step runs the steps that
    // are due by its real time, as --script does.
    void Play(const nlohmann::json& steps) {
        script_ = engine::Script::Parse(steps, "test script");
        pump_.reset();
    }

    // The pump the frames go through (made again for a world the test replaced).
    engine::FramePump& Pump() {
        if (pump_ == nullptr || pumpWorld_ != world.get()) {
            pump_ = std::make_unique<engine::FramePump>(*world, script_ ? &*script_ : nullptr);
            pumpWorld_ = world.get();
        }
        return *pump_;
    }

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

    // Declared first, so that it outlives the world and whatever the world writes as it goes.
    ScratchHome home;
    std::unique_ptr<engine::World> world;
    double realTime = 0.0;
    std::vector<LogLine> logs;
    std::vector<engine::Trace::Line> trace;

  private:
    void ResetWorld() {
        pump_.reset();
        pumpWorld_ = nullptr;
        world.reset();
    }

    std::optional<engine::Script> script_;
    std::unique_ptr<engine::FramePump> pump_;
    const engine::World* pumpWorld_ = nullptr;
    int logListener_ = 0;
    int traceListener_ = 0;
};

}  // namespace testing_support
