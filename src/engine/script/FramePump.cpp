#include "engine/script/FramePump.h"

#include <signal.h>

#include <array>

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/script/Script.h"

namespace engine {
namespace {

// The handler only notes the signal; the frame loop reads the note between frames.
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void NoteStopSignal(int received) {
    stopSignal = received;
}

constexpr std::array<int, 2> STOP_SIGNALS = {SIGINT, SIGTERM};

struct SavedHandlers {
    std::array<struct sigaction, STOP_SIGNALS.size()> previous{};
};

SavedHandlers& Saved() {
    static SavedHandlers saved;
    return saved;
}

}  // namespace

void FramePump::BeginFrame() {
    Input::Driver::BeginFrame();
}

bool FramePump::StopAsked() const {
    return world_.quitRequested() || StopSignals::Received() != 0;
}

FramePump::Outcome FramePump::Run(double now, float unscaledDelta) {
    // A quit asked for during the last frame ends the run before anything of this one.
    if (StopAsked()) {
        return Outcome::Stopped;
    }
    if (script_ != nullptr) {
        ScriptContext context{world_, *this};
        script_->RunDue(now, context);
    }
    Outcome outcome = Outcome::Ran;
    if (StopAsked()) {
        outcome = Outcome::Stopped;
    } else if (paused_) {
        // No frames and no game time; real time goes on, as on a phone in the background.
        Time::Driver::SetRealtime(now);
        outcome = Outcome::Paused;
    } else {
        world_.Frame(unscaledDelta, now);
    }
    // Once per frame, so that a run that is killed keeps every line up to its last frame.
    Trace::Flush();
    return outcome;
}

void FramePump::SetPaused(bool paused) {
    if (paused_ == paused) {
        return;
    }
    paused_ = paused;
    world_.ApplicationPause(paused);
}

StopSignals::StopSignals() {
    stopSignal = 0;
    struct sigaction action {};
    action.sa_handler = NoteStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (size_t i = 0; i < STOP_SIGNALS.size(); ++i) {
        sigaction(STOP_SIGNALS[i], &action, &Saved().previous[i]);
    }
}

StopSignals::~StopSignals() {
    for (size_t i = 0; i < STOP_SIGNALS.size(); ++i) {
        sigaction(STOP_SIGNALS[i], &Saved().previous[i], nullptr);
    }
    stopSignal = 0;
}

int StopSignals::Received() {
    return stopSignal;
}

}  // namespace engine
