/*
 * Holds one process-wide set of clock values, which the getters read and the Driver writes.
 * BeginFrame advances the frame clocks, BeginFixedStep switches game time and delta to the fixed
 * step's values, and EndFixedSteps switches them back. Unscaled and real time are the same in both
 * modes. Nothing here locks.
 */
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {
namespace {

struct Clocks {
    float timeScale = 1.0f;
    double time = 0.0;
    float deltaTime = 0.0f;
    double unscaledTime = 0.0;
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    double fixedTime = 0.0;
    bool inFixedStep = false;
    double realtime = 0.0;
    int64_t frameCount = 0;
    int targetFrameRate = -1;
};

Clocks& State() {
    static Clocks clocks;
    return clocks;
}

}  // namespace

float Time::timeScale() {
    return State().timeScale;
}
void Time::SetTimeScale(float scale) {
    State().timeScale = std::max(0.0f, scale);
}
float Time::time() {
    return static_cast<float>(timeAsDouble());
}
double Time::timeAsDouble() {
    // From a fresh start, a 0.05 s frame with 0.02 s steps reads 0.02, then 0.04 inside the steps,
    // and 0.05 once EndFixedSteps has run.
    return State().inFixedStep ? State().fixedTime : State().time;
}
float Time::deltaTime() {
    return State().inFixedStep ? State().fixedDeltaTime : State().deltaTime;
}
float Time::unscaledTime() {
    return static_cast<float>(State().unscaledTime);
}
float Time::unscaledDeltaTime() {
    return State().unscaledDeltaTime;
}
float Time::fixedDeltaTime() {
    return State().fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float seconds) {
    // The floor keeps the step above zero; the world's fixed-step loop subtracts it until less
    // than one step is left and would never end otherwise.
    State().fixedDeltaTime = std::max(0.0001f, seconds);
}
double Time::realtimeSinceStartup() {
    return State().realtime;
}
int64_t Time::frameCount() {
    return State().frameCount;
}
int Time::targetFrameRate() {
    return State().targetFrameRate;
}
void Time::SetTargetFrameRate(int framesPerSecond) {
    State().targetFrameRate = framesPerSecond;
}

void Time::Driver::Reset() {
    // A fresh struct also drops the time scale, fixed step and target frame rate set earlier.
    State() = Clocks{};
}

void Time::Driver::BeginFrame(double realNow, float unscaledDelta, float scaledDelta) {
    Clocks& c = State();
    c.frameCount += 1;
    c.realtime = realNow;
    c.unscaledDeltaTime = unscaledDelta;
    c.unscaledTime += unscaledDelta;
    c.deltaTime = scaledDelta;
    c.time += scaledDelta;
}

void Time::Driver::BeginFixedStep(double fixedTimeNow) {
    State().inFixedStep = true;
    State().fixedTime = fixedTimeNow;
}

void Time::Driver::EndFixedSteps() {
    State().inFixedStep = false;
}

void Time::Driver::SetRealtime(double realNow) {
    State().realtime = realNow;
}

}  // namespace engine
