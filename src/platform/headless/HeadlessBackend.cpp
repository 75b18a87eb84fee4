#include "platform/headless/HeadlessBackend.h"

#include <chrono>
#include <thread>

#include "engine/script/FramePump.h"
#include "engine/services/HttpClient.h"

namespace engine {
namespace {

using WallClock = std::chrono::steady_clock;

// While the game waits for a server, virtual time may not run ahead of the wall clock: an
// answer that takes 50 ms must land 50 ms of game real time later, and a 10 s time-out must
// mean 10 s, as in a real run. Between requests the clock races ahead as before, so a run
// that talks to no server keeps its exact, repeatable frames.
class ServerPacing {
  public:
    // Called before the frame that ends at virtual time `now`; the previous frame ended at
    // `before`.
    void Pace(double before, double now) {
        if (HttpClient::InFlight() == 0) {
            anchored_ = false;
            return;
        }
        if (!anchored_) {
            anchored_ = true;
            anchorVirtual_ = before;
            anchorWall_ = WallClock::now();
        }
        const auto due = anchorWall_ + std::chrono::duration_cast<WallClock::duration>(
                                           std::chrono::duration<double>(now - anchorVirtual_));
        std::this_thread::sleep_until(due);
    }

  private:
    // Plain members rather than an optional pair: GCC 12 at -O3 takes the optional's payload
    // for uninitialised and fails the build.
    bool anchored_ = false;
    double anchorVirtual_ = 0.0;
    WallClock::time_point anchorWall_{};
};

}  // namespace

long HeadlessBackend::Run(World& world, const HeadlessOptions& options) {
    FramePump pump(world, options.script);
    ServerPacing pacing;
    long frames = 0;
    long ticks = 0;
    for (;;) {
        // Counting ticks rather than summing seconds keeps the clock exact over long runs.
        const double now = static_cast<double>(ticks + 1) * options.frameDt;
        if (options.maxSeconds && now > *options.maxSeconds + 1e-9) {
            break;
        }
        pacing.Pace(static_cast<double>(ticks) * options.frameDt, now);
        ++ticks;
        pump.BeginFrame();
        const FramePump::Outcome outcome = pump.Run(now, static_cast<float>(options.frameDt));
        if (outcome == FramePump::Outcome::Stopped) {
            break;
        }
        frames += outcome == FramePump::Outcome::Ran ? 1 : 0;
    }
    return frames;
}

}  // namespace engine
