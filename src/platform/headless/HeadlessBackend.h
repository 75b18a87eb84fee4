#pragma once
// Runs the game without a window on a virtual clock: every frame lasts exactly `frameDt`
// seconds of real time, and the loop goes as fast as the machine allows. Real time keeps
// passing while the application is paused (as it does for a phone in the background), but no
// frames run then.
//
// While an HTTP request of the game is in flight the clock is paced to the wall clock, so a
// server's answer and the services' time-outs land when they would in a real run; with none in
// flight it runs as fast as before, and a run that talks to no server stays repeatable.

#include <optional>

namespace engine {

class Script;
class World;

struct HeadlessOptions {
    double frameDt = 1.0 / 60.0;
    std::optional<double> maxSeconds;  // of real (virtual) time; none runs until a quit
    Script* script = nullptr;
};

class HeadlessBackend {
  public:
    // Returns the number of frames run.
    static long Run(World& world, const HeadlessOptions& options);
};

}  // namespace engine
