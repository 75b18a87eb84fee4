#pragma once
// Routines: behaviour that waits and resumes, written as C++20 coroutines.
//
//   Routine Door::OpenSlowly() {
//       co_await WaitForSeconds(0.5f);
//       animator->Play("Open");
//       co_await WaitUntil([this] { return !blocked; });
//   }
//
// A component starts one with `StartRoutine(OpenSlowly())`, which runs it at once up to its
// first wait and returns a `RoutineHandle`. The component owns its routines: stopping them,
// deactivating its object or destroying it ends them. A routine may `co_await` another
// routine, which then runs inside it to its end, or a `RoutineHandle`, which waits until that
// routine has ended. An exception that escapes a routine is logged as an error and ends that
// routine (and the routines it was nested in); nothing else stops.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/SmallBlockPool.h"

namespace engine {

class Component;
class RoutineState;

class Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        RoutineState* state = nullptr;  // the started routine this frame runs in
        Handle parent;                  // the frame awaiting this one, when nested
        std::exception_ptr exception;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle finished) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }

        // Frames come from the small-block pool: routines start all through play.
        static void* operator new(std::size_t size) { return small_block_pool::Allocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept {
            small_block_pool::Free(frame, size);
        }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle_); }

    // `co_await SomeRoutine()` runs the inner routine to its end before going on.
    struct NestedAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume();
    };
    NestedAwaiter operator co_await() && noexcept { return NestedAwaiter{handle_}; }

  private:
    friend class RoutineScheduler;
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle release() { return std::exchange(handle_, {}); }
    Handle handle_;
};

// Shared ownership of a started routine, counted by hand (everything runs on the main thread).
class RoutineRef {
  public:
    RoutineRef() = default;
    explicit RoutineRef(RoutineState* state);
    RoutineRef(const RoutineRef& other);
    RoutineRef(RoutineRef&& other) noexcept : state_(std::exchange(other.state_, nullptr)) {}
    RoutineRef& operator=(RoutineRef other) noexcept {
        std::swap(state_, other.state_);
        return *this;
    }
    ~RoutineRef();
    RoutineState* get() const { return state_; }
    RoutineState* operator->() const { return state_; }
    explicit operator bool() const { return state_ != nullptr; }

  private:
    RoutineState* state_ = nullptr;
};

// What StartRoutine gives back: stop it with StopRoutine, ask whether it still runs, or await
// it from another routine.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    explicit RoutineHandle(RoutineRef state) : state_(std::move(state)) {}

    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }

    struct Awaiter {
        RoutineRef target;
        bool await_ready() const noexcept;
        void await_suspend(Routine::Handle waiter);
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const { return Awaiter{state_}; }

  private:
    friend class Component;
    RoutineRef state_;
};

// Awaitables. Game-time waits stand still while the time scale is 0; real-time waits do not.
struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes in the next frame, after Update.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes after the next physics step (never while the time scale is 0).
struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes once the current frame has been drawn.
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Checked once a frame after Update; resumes the first frame the predicate holds.
struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

}  // namespace engine
