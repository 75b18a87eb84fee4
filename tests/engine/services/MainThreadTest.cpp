/*
 * Posts work to the main-thread queue and drives it frame by frame with Step and RunFor, checking
 * when, where and in what order the tasks run. A task leaves its mark in a local captured by
 * reference, which the test reads between frames. PostAt takes its due time in seconds of the
 * fixture's real time, which starts at 0 with each world.
 */
#include "engine/services/MainThread.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Time.h"
#include "support/WorldFixture.h"

namespace {

using engine::MainThread;

class MainThreadTest : public testing_support::WorldFixture {};

TEST_F(MainThreadTest, WorkPostedFromAnotherThreadRunsInALaterFrameOnThisThread) {
    MainThread::EnsurePump();
    std::thread::id ranOn;
    std::thread worker(
        [&ranOn] { MainThread::Post([&ranOn] { ranOn = std::this_thread::get_id(); }); });
    // Joining first means the task is already queued before the frame below, and that reading
    // ranOn does not race with the worker.
    worker.join();
    EXPECT_EQ(ranOn, std::thread::id());  // not inside Post
    Step();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(MainThreadTest, TimersRunInOrderOnceTheirRealTimeHasCome) {
    std::vector<std::string> ran;
    // "a" is posted second but is due first, so due time decides. "b" and "c" share 0.5 and keep
    // their posting order.
    MainThread::PostAt(0.5, [&ran] { ran.push_back("b"); });
    MainThread::PostAt(0.2, [&ran] { ran.push_back("a"); });
    MainThread::PostAt(0.5, [&ran] { ran.push_back("c"); });
    RunFor(0.4);
    EXPECT_EQ(ran, (std::vector<std::string>{"a"}));
    // Game time standing still does not hold them: they count real time.
    engine::Time::SetTimeScale(0.0f);
    // 0.4 + 0.2 = 0.6 s, past the 0.5 of both remaining timers.
    RunFor(0.2);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(MainThreadTest, AFailingTaskIsLoggedAndTheOthersStillRun) {
    bool later = false;
    MainThread::PostAt(0.0, [] { throw std::runtime_error("boom"); });
    MainThread::PostAt(0.0, [&later] { later = true; });
    Step(2);
    EXPECT_TRUE(later);
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "boom"));
}

TEST_F(MainThreadTest, ATimerSetByATaskWaitsForTheNextPump) {
    int runs = 0;
    MainThread::PostAt(0.0, [&runs] {
        ++runs;
        // Already due when it is posted, yet it is left for the next frame, so a task that posts
        // itself again cannot keep one frame going for ever.
        MainThread::PostAt(0.0, [&runs] { ++runs; });
    });
    Step();
    EXPECT_EQ(runs, 1);
    Step();
    EXPECT_EQ(runs, 2);
}

TEST_F(MainThreadTest, TimersOfAWorldThatWentAwayNeverRun) {
    bool ran = false;
    MainThread::PostAt(1.0, [&ran] { ran = true; });
    world.reset();
    world = std::make_unique<engine::World>();
    realTime = 0.0;
    // The timer was due at 1.0. The new world's clock runs from 0 to 2.0 with a pump in place, so
    // only the loss of the old world can keep the task from running.
    MainThread::EnsurePump();
    RunFor(2.0);
    EXPECT_FALSE(ran);
}

}  // namespace
