// Routines: their waits against game and real time, nesting, and every way they end.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "support/WorldFixture.h"

using engine::Component;
using engine::GameObject;
using engine::Routine;
using engine::RoutineHandle;

namespace {

// Its routines write what they did and on which frame, as in "a.end@6", so a test can check order
// and timing from one list.
class Host : public Component {
  public:
    std::vector<std::string> log;
    // Gives the frame of the first entry with that exact name, or -1 if there is none. The "@"
    // added to the name keeps "tick" from matching a longer name that begins the same way. For a
    // routine that marks repeatedly, this is its earliest frame, not its latest.
    int frameOf(const std::string& entry) const {
        for (size_t i = 0; i < log.size(); ++i) {
            if (log[i].rfind(entry + "@", 0) == 0) {
                return std::stoi(log[i].substr(entry.size() + 1));
            }
        }
        return -1;
    }
    void Mark(const std::string& what) {
        log.push_back(what + "@" + std::to_string(engine::Time::frameCount()));
    }

    Routine GameWait(float seconds) {
        co_await engine::WaitForSeconds(seconds);
        Mark("game");
    }
    Routine RealWait(float seconds) {
        co_await engine::WaitForSecondsRealtime(seconds);
        Mark("real");
    }
    // Marks before it waits, so the first entry is written during StartRoutine itself. It has no
    // end of its own and must be stopped from outside.
    Routine Ticker() {
        for (;;) {
            Mark("tick");
            co_await engine::NextFrame();
        }
    }
    Routine Step(const std::string& name, float seconds) {
        Mark(name + ".begin");
        co_await engine::WaitForSeconds(seconds);
        Mark(name + ".end");
    }
    // Each Step is awaited before the next is created, so a step's begin mark can't come before
    // the end mark of the one before it.
    Routine Sequence() {
        co_await Step("a", 0.1f);
        co_await Step("b", 0.1f);
        co_await Step("c", 0.1f);
        co_await Step("d", 0.1f);
        Mark("sequence.end");
    }
    // The wait comes first so that the exception is thrown while a frame is running, not inside
    // the call to StartRoutine.
    Routine Failing() {
        co_await engine::NextFrame();
        throw std::runtime_error("broken routine");
    }
    Routine OuterOfFailing() {
        co_await Failing();
        Mark("after.failing");  // never reached: the failure ends the outer routine too
    }
};

class RoutineTest : public testing_support::WorldFixture {
  protected:
    // The base fixture is constructed before this member, and GoogleTest builds a new fixture for
    // each test, so every test begins with its own host and an empty log.
    Host* host = GameObject::Create("host")->AddComponent<Host>();
};

}  // namespace

// The tick at frame 0 comes from StartRoutine, before any frame has been stepped. Each of the two
// frames then adds one.
TEST_F(RoutineTest, StartRunsToTheFirstWaitAtOnce) {
    host->StartRoutine(host->Ticker());
    EXPECT_EQ(host->log, (std::vector<std::string>{"tick@0"}));
    Step(2);
    EXPECT_EQ(host->log, (std::vector<std::string>{"tick@0", "tick@1", "tick@2"}));
}

// Both waits are half a second, or 30 frames. During the 60 frames at scale zero the real wait
// ends on frame 30 and the game wait makes no progress. It then needs its full 30 frames at scale
// one, which puts its end at 60 + 30 = 90.
TEST_F(RoutineTest, GameTimeWaitsStandStillAtTimeScaleZeroButRealTimeWaitsRun) {
    host->StartRoutine(host->GameWait(0.5f));
    host->StartRoutine(host->RealWait(0.5f));
    engine::Time::SetTimeScale(0.0f);
    RunFor(1.0);
    EXPECT_EQ(host->frameOf("real"), 30);
    EXPECT_EQ(host->frameOf("game"), -1);
    engine::Time::SetTimeScale(1.0f);
    RunFor(0.5);
    EXPECT_EQ(host->frameOf("game"), 90);
}

TEST_F(RoutineTest, WaitForSecondsEndsOnTheFrameItsTimeIsReached) {
    // 0.5 s at 60 frames per second is exactly 30 frames: not 31, whatever the float sums say.
    host->StartRoutine(host->GameWait(0.5f));
    // Exactly 30 steps: a wait that ran one frame long would leave no entry and frameOf would give
    // -1, while one that ended early would show a smaller frame.
    Step(30);
    EXPECT_EQ(host->frameOf("game"), 30);
}

// A wait of 0.1 s is 6 frames, so the four steps end at 6, 12, 18 and 24. The outer routine goes
// on in the same frame its inner one ends, which is why "a.end" and "b.begin" share frame 6. A
// frame lost at each handover would push the end past 24.
TEST_F(RoutineTest, NestedRoutinesRunOneAfterAnother) {
    host->StartRoutine(host->Sequence());
    RunFor(1.0);
    EXPECT_EQ(host->log, (std::vector<std::string>{"a.begin@0", "a.end@6", "b.begin@6", "b.end@12",
                                                   "c.begin@12", "c.end@18", "d.begin@18",
                                                   "d.end@24", "sequence.end@24"}));
    EXPECT_EQ(host->runningRoutineCount(), 0u);
}

TEST_F(RoutineTest, StopRoutineByHandleEndsOnlyThatOne) {
    RoutineHandle ticker = host->StartRoutine(host->Ticker());
    RoutineHandle waiter = host->StartRoutine(host->GameWait(0.2f));
    Step();
    host->StopRoutine(ticker);
    EXPECT_FALSE(ticker.IsRunning());
    EXPECT_TRUE(waiter.IsRunning());
    Step(20);
    EXPECT_EQ(std::count(host->log.begin(), host->log.end(), "tick@1"), 1);
    EXPECT_EQ(host->frameOf("tick"), 0);
    EXPECT_EQ(host->log.size(), 3u) << "two ticks before the stop, then the game wait";
    EXPECT_EQ(host->frameOf("game"), 12);
}

// Sequence is suspended inside a nested Step when it is stopped, so the inner routine has to end
// along with the outer one. If it lived on, "a.end" would appear after 6 frames, well within the
// 30 stepped here.
TEST_F(RoutineTest, StopAllRoutinesAndDeactivationEndEveryRoutine) {
    host->StartRoutine(host->Ticker());
    host->StartRoutine(host->Sequence());
    host->StopAllRoutines();
    EXPECT_EQ(host->runningRoutineCount(), 0u);
    Step(30);
    EXPECT_EQ(host->log.size(), 2u);  // the first tick and a.begin ran before the stop

    host->log.clear();
    host->StartRoutine(host->Ticker());
    host->StartRoutine(host->Sequence());
    host->gameObject()->SetActive(false);
    EXPECT_EQ(host->runningRoutineCount(), 0u);
    host->gameObject()->SetActive(true);
    Step(30);
    EXPECT_EQ(host->log.size(), 2u) << "reactivating does not bring stopped routines back";
}

// An object switched off and on in the middle of play (a slide's effect, a fallen character)
// stops its routines without allocating once it has done so before. (Starting them may take
// blocks from the heap in a sanitizer build, which pools nothing.)
TEST_F(RoutineTest, SwitchingAnObjectOffAndOnAgainAllocatesNothingOnceWarm) {
    const auto switchOffAndOn = [this] {
        host->gameObject()->SetActive(false);
        host->gameObject()->SetActive(true);
        Step();
    };
    // The first round lets containers grow to the size they need, and only the second is measured.
    // The count is read after the routines have started, so it covers just the switching and the
    // one frame that follows.
    for (int round = 0; round < 2; ++round) {
        host->StartRoutine(host->Ticker());
        host->StartRoutine(host->Ticker());
        host->StartRoutine(host->Ticker());
        Step(2);
        host->log.clear();
        const long before = allocation_counter::Allocations();
        switchOffAndOn();
        if (round == 1) {
            EXPECT_EQ(allocation_counter::Allocations() - before, 0);
        }
        EXPECT_EQ(host->runningRoutineCount(), 0u);
    }
}

// A refused routine doesn't run even to its first wait: the log stays empty, though Ticker marks
// before it waits. The caller still gets a handle, one that reports it isn't running.
TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefusedWithAWarning) {
    host->gameObject()->SetActive(false);
    RoutineHandle handle = host->StartRoutine(host->Ticker());
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_TRUE(host->log.empty());
    EXPECT_TRUE(Logged(engine::LogLevel::Warning, "inactive"));
}

// Stopping can't cut a coroutine off in mid-step, because it gives up control only at a co_await.
// The first increment therefore happens and the second doesn't: five frames would be ample to
// reach 2 if the routine were resumed again.
TEST_F(RoutineTest, RoutineThatStopsItselfFinishesAtItsNextWait) {
    struct SelfStopper : Component {
        int after = 0;
        Routine Run() {
            co_await engine::NextFrame();
            StopAllRoutines();
            ++after;  // the rest of this step still runs, as in any engine
            co_await engine::NextFrame();
            ++after;
        }
    };
    auto* s = GameObject::Create("s")->AddComponent<SelfStopper>();
    s->StartRoutine(s->Run());
    Step(5);
    EXPECT_EQ(s->after, 1);
    EXPECT_EQ(s->runningRoutineCount(), 0u);
}

// The routine's own frame must outlive the deactivation, since the increment after it still runs
// in that frame. The wait ends on frame 6, steps becomes 2, and the remaining frames show that
// nothing resumes it.
TEST_F(RoutineTest, RoutineThatDeactivatesItsOwnObjectStopsCleanly) {
    struct Vanisher : Component {
        int steps = 0;
        Routine Run() {
            ++steps;
            co_await engine::WaitForSeconds(0.1f);
            gameObject()->SetActive(false);
            ++steps;
            co_await engine::NextFrame();
            ++steps;
        }
    };
    auto* v = GameObject::Create("v")->AddComponent<Vanisher>();
    v->StartRoutine(v->Run());
    Step(20);
    EXPECT_EQ(v->steps, 2);
    EXPECT_EQ(v->runningRoutineCount(), 0u);
}

// The exception is thrown on frame 1, inside the inner routine, and passes to the one awaiting it.
// It must be logged once, not once for each level of nesting. The ticker's four marks, at frames 0
// to 3, show that other routines keep running in the frame of the failure and after it.
TEST_F(RoutineTest, ExceptionEndsTheRoutineAndItsParentsWithAnErrorAndTheFrameGoesOn) {
    RoutineHandle outer = host->StartRoutine(host->OuterOfFailing());
    host->StartRoutine(host->Ticker());
    Step(3);
    EXPECT_FALSE(outer.IsRunning());
    EXPECT_EQ(host->frameOf("after.failing"), -1);
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "broken routine"));
    EXPECT_EQ(CountLogs(engine::LogLevel::Error), 1);
    EXPECT_EQ(std::count_if(host->log.begin(), host->log.end(),
                            [](const std::string& e) { return e.rfind("tick", 0) == 0; }),
              4);
}

TEST_F(RoutineTest, FixedUpdateWaitsFollowPhysicsStepsAndStopAtTimeScaleZero) {
    struct Physics : Component {
        int steps = 0;
        Routine Run() {
            for (;;) {
                co_await engine::WaitForFixedUpdate();
                ++steps;
            }
        }
    };
    auto* p = GameObject::Create("p")->AddComponent<Physics>();
    p->StartRoutine(p->Run());
    RunFor(1.0);  // 60 frames of 1/60 s hold 50 steps of 0.02 s
    EXPECT_EQ(p->steps, 50);
    // With game time standing still no physics steps are made, so another second of frames must
    // leave the count at 50.
    engine::Time::SetTimeScale(0.0f);
    RunFor(1.0);
    EXPECT_EQ(p->steps, 50);
}

TEST_F(RoutineTest, WaitUntilAndAwaitingAHandle) {
    struct Watcher : Component {
        bool open = false;
        int doneFrame = -1;
        int joinedFrame = -1;
        RoutineHandle gate;
        Routine Gate() {
            co_await engine::WaitUntil([this] { return open; });
            doneFrame = static_cast<int>(engine::Time::frameCount());
        }
        Routine Join() {
            co_await gate;
            joinedFrame = static_cast<int>(engine::Time::frameCount());
        }
    };
    auto* w = GameObject::Create("w")->AddComponent<Watcher>();
    // The gate has to be started and its handle stored before Join starts, because Join runs at
    // once and awaits that handle.
    w->gate = w->StartRoutine(w->Gate());
    w->StartRoutine(w->Join());
    Step(5);
    EXPECT_EQ(w->doneFrame, -1);
    // Set between frames 5 and 6, so frame 6 is the first on which the condition can be seen to
    // hold. Join must go on in that same frame.
    w->open = true;
    Step();
    EXPECT_EQ(w->doneFrame, 6);
    EXPECT_EQ(w->joinedFrame, 6) << "a routine awaiting another resumes as soon as it ends";
}

// The routine waits once, so "end" appears only in the first frame, after that frame's LateUpdate.
// The second frame adds just "late".
TEST_F(RoutineTest, EndOfFrameWaitsRunAfterLateUpdate) {
    struct Late : Component {
        std::vector<std::string> order;
        void LateUpdate() override { order.emplace_back("late"); }
        Routine Run() {
            co_await engine::WaitForEndOfFrame();
            order.emplace_back("end");
        }
    };
    auto* l = GameObject::Create("l")->AddComponent<Late>();
    l->StartRoutine(l->Run());
    Step(2);
    EXPECT_EQ(l->order, (std::vector<std::string>{"late", "end", "late"}));
}

// Several routines may await one: they go on in the order they began to wait, one stopped
// meanwhile stays stopped, and each may then await another. Waiting takes no memory.
TEST_F(RoutineTest, RoutinesAwaitingOneGoOnInTheOrderTheyBeganToWait) {
    struct Party : Component {
        bool firstOpen = false;
        bool secondOpen = false;
        std::vector<int> order;
        RoutineHandle first;
        RoutineHandle second;
        // Takes a pointer because a coroutine keeps its own copy of its parameters: a bool passed
        // by value would stay false however the test changed the member.
        Routine Gate(const bool* open) {
            co_await engine::WaitUntil([open] { return *open; });
        }
        // Adds its id after the first gate and 10 + id after the second, so guest 3 leaves 3 and
        // then 13.
        Routine Guest(int id) {
            co_await first;
            order.push_back(id);
            co_await second;
            order.push_back(10 + id);
        }
    };
    auto* party = GameObject::Create("party")->AddComponent<Party>();
    // Reserved ahead so that push_back inside the measured frame can't allocate and be counted
    // against the waiting.
    party->order.reserve(8);
    party->first = party->StartRoutine(party->Gate(&party->firstOpen));
    party->second = party->StartRoutine(party->Gate(&party->secondOpen));
    party->StartRoutine(party->Guest(1));
    const RoutineHandle stopped = party->StartRoutine(party->Guest(2));
    party->StartRoutine(party->Guest(3));
    // Guest 2 began to wait between the other two, so taking it out must leave guests 1 and 3 both
    // waiting, and in order.
    party->StopRoutine(stopped);
    Step(2);

    party->firstOpen = true;
    const long before = allocation_counter::Allocations();
    // In this one frame the first gate ends, and guests 1 and 3 resume, record their ids and begin
    // to wait on the second gate.
    Step();
    EXPECT_EQ(allocation_counter::Allocations() - before, 0)
        << "three guests moved from one gate to the next";
    EXPECT_EQ(party->order, (std::vector<int>{1, 3}));
    party->secondOpen = true;
    Step();
    EXPECT_EQ(party->order, (std::vector<int>{1, 3, 11, 13}));
}
