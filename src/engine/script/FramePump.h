#pragma once
// The part of the frame loop that every way of running the world shares: the window, the
// headless run and the tests' worlds. Each frame it starts the frame's input, plays the script
// steps that are due, stops the run when a quit was asked for (a quit step, RequestQuit, or a
// stop signal), holds the frames while the application is in the background, runs the world's
// frame and writes the trace through to its file.
//
// A backend owns the clock and the pacing: it calls BeginFrame, feeds the input it has for the
// frame (window events, touches), then Run with the time.
//
//   FramePump pump(world, script);
//   for (;;) {
//       pump.BeginFrame();
//       ... feed input ...
//       if (pump.Run(now, delta) == FramePump::Outcome::Stopped) break;
//   }

#include <csignal>

namespace engine {

class Script;
class World;

class FramePump {
  public:
    enum class Outcome {
        Ran,      // the world ran its frame
        Paused,   // the application is in the background: no frame, real time goes on
        Stopped,  // the run is over: the caller leaves its loop
    };

    explicit FramePump(World& world, Script* script = nullptr) : world_(world), script_(script) {}
    FramePump(const FramePump&) = delete;
    FramePump& operator=(const FramePump&) = delete;

    // The input fed from now on belongs to the next frame.
    void BeginFrame();

    // Plays the steps due at real time `now`, then, unless the run stops or is paused, runs
    // the world's frame that lasted `unscaledDelta` seconds of real time.
    Outcome Run(double now, float unscaledDelta);

    // The application goes to the background (true) or comes back; the components hear
    // OnApplicationPause once per change, repeats are ignored.
    void SetPaused(bool paused);
    bool paused() const { return paused_; }

  private:
    bool StopAsked() const;

    World& world_;
    Script* script_;
    bool paused_ = false;
};

// While it lives, SIGINT and SIGTERM end the run as closing the window does: the frame under
// way ends, the next Run returns Stopped and the program shuts down as on any quit. A second
// signal of the same kind is no longer caught and ends the process at once, for a shutdown
// that hangs. The handlers that were there before come back when it goes.
class StopSignals {
  public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal that asked to stop, or 0.
    static int Received();
};

}  // namespace engine
