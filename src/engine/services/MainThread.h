#pragma once
// Hands work back to the game's main thread. Service threads (the HTTP worker) Post their
// completions; service code on the main thread schedules work for a moment of engine real time
// (time-outs, simulated delays). Everything queued runs in Pump, once a frame, from a hidden
// object that the current world keeps across scene changes; so a service callback runs
// between the components' Updates like any other engine callback, never inside the call
// that asked for it, and an exception escaping it is logged and ends only that callback.
//
// Timers count on Time::realtimeSinceStartup, which headless is the virtual clock. They
// belong to the world that pumps them: when its pump object goes away, they are dropped.

#include <functional>

namespace engine {

class MainThread {
  public:
    using Task = std::function<void()>;

    // Any thread: runs `task` in the next pump.
    static void Post(Task task);
    // Main thread: runs `task` in the first pump at or after real time `realtime`.
    static void PostAt(double realtime, Task task);

    // Main thread: makes sure the current world pumps (creates the hidden object if needed).
    static void EnsurePump();
    // Main thread: runs the posted tasks, then the timers that are due, in order.
    static void Pump();
};

}  // namespace engine
