#include "platform/headless/HeadlessBackend.h"

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "platform/headless/Script.h"

namespace engine {

long HeadlessBackend::Run(World& world, const HeadlessOptions& options) {
    long frames = 0;
    long ticks = 0;
    bool paused = false;
    ScriptContext context{world, paused};
    for (;;) {
        // Counting ticks rather than summing seconds keeps the clock exact over long runs.
        const double now = static_cast<double>(ticks + 1) * options.frameDt;
        if (options.maxSeconds && now > *options.maxSeconds + 1e-9) {
            break;
        }
        ++ticks;
        Input::Driver::BeginFrame();
        if (options.script != nullptr) {
            options.script->RunDue(now, context);
        }
        if (world.quitRequested()) {
            break;
        }
        if (paused) {
            Time::Driver::SetRealtime(now);
            continue;
        }
        world.Frame(static_cast<float>(options.frameDt), now);
        ++frames;
        if (world.quitRequested()) {
            break;
        }
    }
    return frames;
}

}  // namespace engine
