#pragma once
// The game's clocks, as components read them. The engine's frame loop is the only writer;
// everything else reads. Game time (`time`, `deltaTime`) runs at `timeScale`; real time
// (`realtimeSinceStartup`, `unscaledDeltaTime`) runs on whatever the backend's clock says,
// which headless is the virtual clock.

#include <cstdint>

namespace engine {

class Time {
  public:
    static float timeScale();
    // Negative scales make no sense for a game clock and are refused (clamped to 0).
    static void SetTimeScale(float scale);

    static float time();
    // The same clock at full precision, for deadlines that must not drift over a long run.
    static double timeAsDouble();
    static float deltaTime();
    static float unscaledTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static double realtimeSinceStartup();
    static int64_t frameCount();

    // Frames per second the loop aims for; -1 means as fast as the backend goes.
    static int targetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);

    // The engine's frame loop drives the clocks through this.
    struct Driver {
        static void Reset();
        static void BeginFrame(double realNow, float unscaledDelta, float scaledDelta);
        static void BeginFixedStep(double fixedTimeNow);
        static void EndFixedSteps();
        static void SetRealtime(double realNow);
    };
};

}  // namespace engine
