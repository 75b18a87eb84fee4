#include "platform/headless/HeadlessBackend.h"

#include "engine/script/FramePump.h"

namespace engine {

long HeadlessBackend::Run(World& world, const HeadlessOptions& options) {
    FramePump pump(world, options.script);
    long frames = 0;
    long ticks = 0;
    for (;;) {
        // Counting ticks rather than summing seconds keeps the clock exact over long runs.
        const double now = static_cast<double>(ticks + 1) * options.frameDt;
        if (options.maxSeconds && now > *options.maxSeconds + 1e-9) {
            break;
        }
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
