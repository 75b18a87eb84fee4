// The frame loop every backend shares: stopping on a quit or a stop signal before anything of
// the next frame runs, the trace written through at every frame, and the signal handlers put
// back afterwards.

#include "engine/script/FramePump.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "support/WorldFixture.h"

namespace {

using engine::FramePump;

// Counts the frames it sees and writes one trace line in each.
class FrameCounter : public engine::Component {
  public:
    void Update() override {
        ++frames;
        engine::Trace::Write("counter", {{"frames", frames}});
    }
    int frames = 0;
};

class FramePumpTest : public testing_support::WorldFixture {
  protected:
    FramePumpTest() {
        counter = engine::GameObject::Create("Counter")->AddComponent<FrameCounter>();
    }
    FrameCounter* counter = nullptr;
};

std::vector<std::string> LinesOf(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

void (*HandlerOf(int which))(int) {
    struct sigaction current {};
    sigaction(which, nullptr, &current);
    return current.sa_handler;
}

}  // namespace

TEST_F(FramePumpTest, AQuitDuringAFrameStopsTheNextOneBeforeItsScriptSteps) {
    Play(nlohmann::json::parse(R"([{"at": 0.05, "do": "pause"}])"));
    Step();
    ASSERT_EQ(counter->frames, 1);
    world->RequestQuit();
    EXPECT_EQ(StepFeeding({}, 0.1), FramePump::Outcome::Stopped);
    EXPECT_EQ(counter->frames, 1);
    EXPECT_FALSE(Pump().paused()) << "the step due in the stopped frame did not run";
}

TEST_F(FramePumpTest, AStopSignalEndsTheRunAfterTheFrameUnderWayAndTheOldHandlersComeBack) {
    for (const int stop : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(stop);
        void (*before)(int) = HandlerOf(stop);
        {
            const engine::StopSignals stopSignals;
            EXPECT_NE(HandlerOf(stop), before);
            EXPECT_EQ(StepFeeding({}), FramePump::Outcome::Ran);
            // As if it came while the frame ran: the frame ends, the next one does not run.
            EXPECT_EQ(StepFeeding([stop] { ::raise(stop); }), FramePump::Outcome::Stopped);
            EXPECT_EQ(engine::StopSignals::Received(), stop);
            EXPECT_EQ(StepFeeding({}), FramePump::Outcome::Stopped);
        }
        EXPECT_EQ(HandlerOf(stop), before);
        EXPECT_EQ(engine::StopSignals::Received(), 0);
        EXPECT_EQ(StepFeeding({}), FramePump::Outcome::Ran) << "a new run is not stopped";
    }
}

TEST_F(FramePumpTest, APausedApplicationRunsNoFrameButItsRealTimeGoesOn) {
    Step();
    Pump().SetPaused(true);
    EXPECT_EQ(StepFeeding({}, 0.5), FramePump::Outcome::Paused);
    EXPECT_EQ(counter->frames, 1);
    EXPECT_NEAR(engine::Time::realtimeSinceStartup(), realTime, 1e-9);
    Pump().SetPaused(false);
    EXPECT_EQ(StepFeeding({}), FramePump::Outcome::Ran);
    EXPECT_EQ(counter->frames, 2);
}

TEST_F(FramePumpTest, EveryFrameWritesTheTraceThroughToItsFile) {
    const std::filesystem::path file = home.Path() / "t.jsonl";
    engine::Trace::Open(file);
    for (int frame = 1; frame <= 3; ++frame) {
        Step();
        // Read while the trace is still open, as after a kill.
        const std::vector<std::string> lines = LinesOf(file);
        ASSERT_EQ(lines.size(), static_cast<size_t>(frame));
        EXPECT_NE(lines.back().find("\"frames\":" + std::to_string(frame)), std::string::npos)
            << lines.back();
    }
    engine::Trace::Close();
}
