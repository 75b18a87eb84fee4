/*
 * Runs coroutines cooperatively: a routine runs until it waits, and the scheduler resumes it
 * later. An awaitable hands its handle to Schedule, which files it in the frame, fixed-step or
 * end-of-frame queue, or to AddWaiter when it waits for another routine. RunFrame, RunFixedStep
 * and RunEndOfFrame go through their own queue and Resume what is due; Finish destroys an ended
 * coroutine and wakes its waiters. A chain of nested routines shares one RoutineState, whose
 * waitToken goes up with each new wait so that older queue entries are ignored.
 */
#include "engine/core/Routine.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"

namespace engine {

// --- Routine ------------------------------------------------------------------------------

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) {
            handle_.destroy();
        }
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) {
        handle_.destroy();
    }
}

// Runs when a coroutine reaches its end. The handle returned is resumed next: the parent of a
// nested routine, or for the root a no-op, which hands control back to Resume.
std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    Handle finished) noexcept {
    promise_type& promise = finished.promise();
    RoutineState* state = promise.state;
    if (promise.parent) {
        // Back to the routine that awaited this one; it rethrows our exception, if any.
        state->current = promise.parent;
        return promise.parent;
    }
    state->finished = true;
    // The root has no parent to rethrow to, so its exception is logged here; the routine still
    // counts as finished and its waiters go on.
    if (promise.exception) {
        std::string where = "a routine";
        if (state->owner != nullptr && state->owner->gameObject() != nullptr) {
            where = "a routine of '" + state->owner->gameObject()->name() + "'";
        }
        try {
            std::rethrow_exception(promise.exception);
        } catch (const std::exception& e) {
            Log::Error("Exception in {}: {}", where, e.what());
        } catch (...) {
            Log::Error("Exception in {}: unknown error", where);
        }
    }
    return std::noop_coroutine();
}

// The child takes on the parent's state, so a wait deep in the chain and a Stop both deal with one
// routine; returning the child runs it at once.
std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) noexcept {
    RoutineState* state = parent.promise().state;
    child.promise().state = state;
    child.promise().parent = parent;
    state->current = child;
    return child;
}

void Routine::NestedAwaiter::await_resume() {
    if (child && child.promise().exception) {
        std::rethrow_exception(child.promise().exception);
    }
}

// --- RoutineRef and RoutineHandle -----------------------------------------------------------

RoutineRef::RoutineRef(RoutineState* state) : state_(state) {
    if (state_ != nullptr) {
        ++state_->refs;
    }
}

RoutineRef::RoutineRef(const RoutineRef& other) : RoutineRef(other.state_) {}

RoutineRef::~RoutineRef() {
    // The count lives in the state itself. Finish empties root, so the frame is destroyed here
    // only if the routine never got that far.
    if (state_ != nullptr && --state_->refs == 0) {
        if (state_->root) {
            state_->root.destroy();
        }
        delete state_;
    }
}

bool RoutineHandle::IsRunning() const {
    return state_ && !state_->finished;
}

// An empty handle or a finished target does not suspend the waiter: added after Finish has gone
// through the list, it would not be woken.
bool RoutineHandle::Awaiter::await_ready() const noexcept {
    return !target || target->finished;
}

void RoutineHandle::Awaiter::await_suspend(Routine::Handle waiter) {
    RoutineScheduler::Get().AddWaiter(target.get(), waiter);
}

// --- Awaitables ------------------------------------------------------------------------------

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    RoutineScheduler::Get().Schedule(h, RoutineScheduler::Wait::GameSeconds,
                                     Time::timeAsDouble() + seconds);
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    RoutineScheduler::Get().Schedule(h, RoutineScheduler::Wait::RealSeconds,
                                     Time::realtimeSinceStartup() + seconds);
}

void NextFrame::await_suspend(Routine::Handle h) const {
    RoutineScheduler::Get().Schedule(h, RoutineScheduler::Wait::NextFrame);
}

void WaitForFixedUpdate::await_suspend(Routine::Handle h) const {
    RoutineScheduler::Get().Schedule(h, RoutineScheduler::Wait::FixedStep);
}

void WaitForEndOfFrame::await_suspend(Routine::Handle h) const {
    RoutineScheduler::Get().Schedule(h, RoutineScheduler::Wait::EndOfFrame);
}

void WaitUntil::await_suspend(Routine::Handle h) {
    // The queue entry points into this awaiter, which lives in the suspended coroutine's frame;
    // RunQueue checks the token before calling it, as the frame may be gone by then.
    RoutineScheduler::Get().Schedule(h, RoutineScheduler::Wait::Until, 0.0, &predicate);
}

// --- RoutineScheduler ------------------------------------------------------------------------

namespace {
// Clock sums are not exact: a wait of 0.5 s at 1/60 s frames must end on frame 30, not 31.
constexpr double DEADLINE_SLACK = 1e-6;
}  // namespace

RoutineScheduler& RoutineScheduler::Get() {
    static RoutineScheduler scheduler;
    return scheduler;
}

// Runs the routine up to its first wait before returning. The promise gets its state before that
// because awaiters read it, and the owner adopts the routine before that because one that ends at
// once is released again inside Resume. The owner must not be null.
RoutineRef RoutineScheduler::Start(Component* owner, Routine routine) {
    RoutineRef ref(new RoutineState());
    RoutineState* state = ref.get();
    state->owner = owner;
    state->root = routine.release();
    state->current = state->root;
    state->root.promise().state = state;
    owner->AdoptRoutine(ref);
    Resume(state);
    return ref;
}

void RoutineScheduler::Stop(RoutineState* state) {
    if (state == nullptr || state->finished) {
        return;
    }
    state->stopRequested = true;
    // A routine that stops itself is still executing its frame, which cannot be destroyed yet;
    // Resume finishes it once it suspends.
    if (!state->running) {
        Finish(state);
    }
}

void RoutineScheduler::Resume(RoutineState* state) {
    if (state->finished || state->stopRequested) {
        return;
    }
    // Holds the state during the run, since Finish tells the owner to release it and that may be
    // the last other reference.
    RoutineRef keep(state);
    state->running = true;
    state->current.resume();
    state->running = false;
    if (state->finished || state->stopRequested) {
        Finish(state);
    }
}

void RoutineScheduler::Finish(RoutineState* state) {
    RoutineRef keep(state);
    const bool stopped = state->stopRequested && !state->finished;
    // Set before the frame is destroyed, so a Stop called by a destructor in it returns at once.
    state->finished = true;
    ++state->waitToken;
    if (state->root) {
        std::exchange(state->root, {}).destroy();
    }
    state->current = {};
    if (state->owner != nullptr) {
        state->owner->ReleaseRoutine(state);
    }
    RoutineRef waiter = std::move(state->firstWaiter);
    state->lastWaiter = nullptr;
    for (RoutineRef next; waiter; waiter = std::move(next)) {
        // Taken first: a waiter resumed below may go on to wait for another routine.
        next = std::move(waiter->nextWaiter);
        if (waiter->finished || waiter->stopRequested) {
            continue;
        }
        if (stopped) {
            // Not from inside whoever stopped it: the waiter goes on in the next frame.
            frameQueue_.push_back(Entry{waiter, ++waiter->waitToken, Wait::NextFrame,
                                        Time::frameCount(), 0.0, nullptr});
        } else {
            ++waiter->waitToken;
            Resume(waiter.get());
        }
    }
}

void RoutineScheduler::Schedule(Routine::Handle frame, Wait kind, double deadline,
                                const std::function<bool()>* predicate) {
    RoutineState* state = frame.promise().state;
    state->current = frame;
    const uint32_t token = ++state->waitToken;
    // Each entry is stamped with the count of its own queue: a wait begun in fixed step 7 carries
    // 7 and is due in step 8.
    switch (kind) {
        case Wait::FixedStep:
            fixedQueue_.push_back(
                Entry{RoutineRef(state), token, kind, fixedStepCount_, deadline, predicate});
            break;
        case Wait::EndOfFrame:
            endQueue_.push_back(
                Entry{RoutineRef(state), token, kind, endOfFrameCount_, deadline, predicate});
            break;
        default:
            frameQueue_.push_back(
                Entry{RoutineRef(state), token, kind, Time::frameCount(), deadline, predicate});
            break;
    }
}

// Appends to a list linked through the waiters themselves, so Finish wakes them in the order they
// began to wait. The list holds a reference to each one.
void RoutineScheduler::AddWaiter(RoutineState* target, Routine::Handle waiter) {
    RoutineState* state = waiter.promise().state;
    state->current = waiter;
    ++state->waitToken;
    state->nextWaiter = {};
    RoutineRef& link =
        target->lastWaiter != nullptr ? target->lastWaiter->nextWaiter : target->firstWaiter;
    link = RoutineRef(state);
    target->lastWaiter = state;
}

bool RoutineScheduler::Due(const Entry& entry, int64_t now) const {
    if (entry.frame >= now) {
        return false;  // every wait lasts at least until the next occasion
    }
    switch (entry.kind) {
        case Wait::GameSeconds:
            return Time::timeAsDouble() + DEADLINE_SLACK >= entry.deadline;
        case Wait::RealSeconds:
            return Time::realtimeSinceStartup() + DEADLINE_SLACK >= entry.deadline;
        case Wait::Until:
            return (*entry.predicate)();
        default:
            return true;
    }
}

void RoutineScheduler::RunQueue(std::vector<Entry>& queue, std::vector<Entry>& scratch,
                                int64_t now) {
    // Routines resumed below add new waits to queue; looping over the swapped-out entries keeps
    // those additions from invalidating the iteration.
    scratch.clear();
    std::swap(queue, scratch);
    for (Entry& entry : scratch) {
        RoutineState* state = entry.state.get();
        if (state->finished || state->stopRequested || state->waitToken != entry.token) {
            continue;
        }
        bool due = false;
        try {
            due = Due(entry, now);
        } catch (const std::exception& e) {
            Log::Error("Exception in the condition of a routine: {}", e.what());
            // A condition that throws counts as a stop, so routines waiting for this one go on in
            // the next frame.
            Stop(state);
            continue;
        }
        if (due) {
            Resume(state);
        } else {
            queue.push_back(std::move(entry));
        }
    }
    scratch.clear();
}

void RoutineScheduler::RunFixedStep() {
    ++fixedStepCount_;
    RunQueue(fixedQueue_, fixedScratch_, fixedStepCount_);
}

// The frame count must have moved on since a wait began, or its entry stays queued.
void RoutineScheduler::RunFrame() {
    RunQueue(frameQueue_, frameScratch_, Time::frameCount());
}

void RoutineScheduler::RunEndOfFrame() {
    ++endOfFrameCount_;
    RunQueue(endQueue_, endScratch_, endOfFrameCount_);
}

void RoutineScheduler::Clear() {
    frameQueue_.clear();
    fixedQueue_.clear();
    endQueue_.clear();
    frameScratch_.clear();
    fixedScratch_.clear();
    endScratch_.clear();
    // Restarted only once the queues are empty: an old stamp of 500 would otherwise hold its entry
    // back until the count passed 500.
    fixedStepCount_ = 0;
    endOfFrameCount_ = 0;
}

}  // namespace engine
