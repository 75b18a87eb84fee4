#pragma once
// The engine's side of routines: the started-routine records and the queues of routines
// waiting for each point of the frame. Components and the frame loop use it; game code uses
// Routine.h only.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class RoutineState {
  public:
    Component* owner = nullptr;
    Routine::Handle root;     // the outermost frame, destroyed with the record
    Routine::Handle current;  // the innermost frame, resumed when the wait is over
    bool running = false;     // inside resume() right now
    bool finished = false;
    bool stopRequested = false;
    uint32_t waitToken = 0;  // bumped at every suspension so stale queue entries are ignored
    int refs = 0;
    size_t ownerIndex = 0;  // position in the owner's list, for removal in O(1)
    // The routines awaiting this one's end, in the order they began to wait, linked through
    // their nextWaiter: a routine awaits one other at a time, so a wait allocates nothing.
    RoutineRef firstWaiter;
    RoutineState* lastWaiter = nullptr;
    RoutineRef nextWaiter;

    // One record per started routine: kept in the small-block pool like the frames.
    static void* operator new(std::size_t size) { return small_block_pool::Allocate(size); }
    static void operator delete(void* record, std::size_t size) noexcept {
        small_block_pool::Free(record, size);
    }
};

class RoutineScheduler {
  public:
    static RoutineScheduler& Get();

    // Starts `routine` for `owner`, runs it to its first wait, and returns its record (which
    // may already be finished).
    RoutineRef Start(Component* owner, Routine routine);
    // Ends a routine: its frames are destroyed now, or as soon as it is suspended if it is the
    // one running.
    void Stop(RoutineState* state);

    enum class Wait { NextFrame, GameSeconds, RealSeconds, FixedStep, EndOfFrame, Until };
    void Schedule(Routine::Handle frame, Wait kind, double deadline = 0.0,
                  const std::function<bool()>* predicate = nullptr);
    void AddWaiter(RoutineState* target, Routine::Handle waiter);

    // Frame loop phases.
    void RunFixedStep();
    void RunFrame();  // next-frame, seconds and until waits, after Update
    void RunEndOfFrame();

    // Drops every queued wait and record (a new engine starts clean).
    void Clear();

  private:
    struct Entry {
        RoutineRef state;
        uint32_t token;
        Wait kind;
        int64_t frame;  // frame (or fixed step) in which the wait began
        double deadline;
        const std::function<bool()>* predicate;
    };
    void Resume(RoutineState* state);
    void Finish(RoutineState* state);
    void RunQueue(std::vector<Entry>& queue, std::vector<Entry>& scratch, int64_t now);
    bool Due(const Entry& entry, int64_t now) const;

    std::vector<Entry> frameQueue_;
    std::vector<Entry> fixedQueue_;
    std::vector<Entry> endQueue_;
    std::vector<Entry> frameScratch_;
    std::vector<Entry> fixedScratch_;
    std::vector<Entry> endScratch_;
    int64_t fixedStepCount_ = 0;
    int64_t endOfFrameCount_ = 0;
};

}  // namespace engine
