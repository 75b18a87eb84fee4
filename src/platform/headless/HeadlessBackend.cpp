#include "platform/headless/HeadlessBackend.h"

#include <chrono>
#include <optional>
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
            anchor_.reset();
            return;
        }
        if (!anchor_) {
            anchor_ = Anchor{before, WallClock::now()};
        }
        const auto due =
            anchor_->wall + std::chrono::duration_cast<WallClock::duration>(
                                std::chrono::duration<double>(now - anchor_->virtual_));
        std::this_thread::sleep_until(due);
    }

  private:
    struct Anchor {
        double virtual_;
        WallClock::time_point wall;
    };
    std::optional<Anchor> anchor_;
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
