/*
 * Gives the simulated ad SDKs checked settings, chance draws and delayed delivery. Each typed
 * reader declares the keys first and throws an error naming the key for a value it cannot use, so
 * callers get a usable value or an exception. Later puts work on the main thread's queue, and
 * TraceEvent merges an event's details into one trace line.
 */
#include "engine/services/ads/AdSdkCommon.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/services/MainThread.h"
#include "engine/services/ads/AdSdkSettings.h"

namespace engine {
namespace adsdk {

std::runtime_error BadSetting(std::string_view key, const std::string& problem) {
    return std::runtime_error(fmt::format("setting '{}': {}", key, problem));
}

AdOutcome Outcome(std::string_view key) {
    DeclareAdSdkSettings();
    const std::string value = Settings::GetString(key);
    if (value == "complete") {
        return AdOutcome::Complete;
    }
    if (value == "close") {
        return AdOutcome::Close;
    }
    if (value == "fail") {
        return AdOutcome::Fail;
    }
    throw BadSetting(key, fmt::format("'{}' is none of complete, close and fail", value));
}

float Seconds(std::string_view key) {
    DeclareAdSdkSettings();
    const float value = Settings::GetFloat(key);
    // Negated so that NaN, for which >= is false, is refused too.
    if (!(value >= 0.0f)) {
        throw BadSetting(key, "must be a number of seconds, 0 or more");
    }
    return value;
}

double Share(std::string_view key) {
    DeclareAdSdkSettings();
    const double value = Settings::GetDouble(key);
    if (!(value >= 0.0 && value <= 1.0)) {
        throw BadSetting(key, "must be a share from 0 to 1");
    }
    return value;
}

bool Draw(std::minstd_rand& random, double share) {
    if (share >= 1.0) {
        return true;
    }
    if (share <= 0.0) {
        return false;
    }
    // Maps the raw value onto 0 to 1 with both ends included: 1 gives 0 and 2147483646 gives 1.
    // That top value would fail the strict comparison at a share of 1, hence the early return
    // above.
    const double unit = static_cast<double>(random() - std::minstd_rand::min()) /
                        static_cast<double>(std::minstd_rand::max() - std::minstd_rand::min());
    return unit < share;
}

bool Fills(std::minstd_rand& random, std::string_view fillKey) {
    // Read before the mode is looked at, so a bad share throws outside test mode too; there no
    // number is drawn.
    const double share = Share(fillKey);
    return Settings::GetBool("ads.test_mode") && Draw(random, share);
}

void Later(double delay, std::function<void()> task) {
    // Strictly after now: a request made before this frame's pump must not be answered in
    // the same frame.
    const double due = std::nextafter(Time::realtimeSinceStartup() + delay,
                                      std::numeric_limits<double>::infinity());
    MainThread::PostAt(due, std::move(task));
}

void TraceEvent(std::string_view sdk, std::string_view event, const Trace::Line& details) {
    if (!Trace::Enabled()) {
        return;
    }
    Trace::Line fields{{"sdk", sdk}, {"event", event}};
    fields.update(details);
    Trace::Write("ad", fields);
}

}  // namespace adsdk
}  // namespace engine
