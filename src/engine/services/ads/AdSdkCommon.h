#pragma once
// What the two simulated ad SDKs share: their error type, the outcome of a show, the typed
// reading of their settings, and the delivery of their events. An event is handed to the
// game on the main thread in a later frame, never inside the call that caused it, and leaves
// a trace line of kind "ad" with `sdk` ("mediation" or "app_open"), `event` and its details.

#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Trace.h"
#include "engine/core/UiEvent.h"

namespace engine {

struct AdError {
    int code = 0;
    std::string message;

    const std::string& GetMessage() const { return message; }
};

// What becomes of a shown ad: watched to the end, closed early, or failed to show.
enum class AdOutcome { Complete, Close, Fail };

namespace adsdk {

// Settings, checked as they are read; each throws std::runtime_error naming the key.
std::runtime_error BadSetting(std::string_view key, const std::string& problem);
AdOutcome Outcome(std::string_view key);
float Seconds(std::string_view key);
double Share(std::string_view key);

// Whether a load fills: never outside test mode, else with the share under `fillKey`. The
// SDKs draw from a generator of their own, so ads never change the game's random sequence.
bool Fills(std::minstd_rand& random, std::string_view fillKey);
bool Draw(std::minstd_rand& random, double share);

// Runs `task` on the main thread `delay` seconds of real time from now, in a later frame.
void Later(double delay, std::function<void()> task);

void TraceEvent(std::string_view sdk, std::string_view event,
                const Trace::Line& details = Trace::Line::object());

// Traces the event, then calls its subscribers.
template <class... Args, class... Values>
void Raise(std::string_view sdk, std::string_view name, const UiEvent<Args...>& event,
           const Trace::Line& details, Values&&... values) {
    TraceEvent(sdk, name, details);
    event.Invoke(std::forward<Values>(values)...);
}

}  // namespace adsdk
}  // namespace engine
