#pragma once
// Runs the game without a window on a virtual clock: every frame lasts exactly `frameDt`
// seconds of real time, and the loop goes as fast as the machine allows. Real time keeps
// passing while the application is paused (as it does for a phone in the background), but no
// frames run then.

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
