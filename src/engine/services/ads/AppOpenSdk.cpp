/*
 * Simulates loading and showing a full-screen app-open ad, with each result posted through
 * adsdk::Later instead of being given inside the call. Load waits out the configured delay, draws
 * whether the ad fills, and hands the caller either an error or a new ad; Show puts a TestAd on
 * TestAdScreen and turns its callbacks into events on that ad. The configuration, the once-only
 * notice and the random generator sit in one AppOpenState kept by the current World, while each ad
 * remembers for itself whether it was used up.
 */
#include "engine/services/ads/AppOpenSdk.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/services/Device.h"
#include "engine/services/ads/AdSdkSettings.h"
#include "engine/services/ads/TestAdScreen.h"

namespace engine {
namespace {

constexpr const char* SDK = "app_open";

enum ErrorCode { NO_FILL = 3, PRESENTATION_FAILED = 4 };

constexpr unsigned RANDOM_SEED = 20240502u;

class AppOpenState : public WorldSystem {
  public:
    RequestConfiguration configuration;
    bool announced = false;
    std::minstd_rand random{RANDOM_SEED};
};

AppOpenState& State() {
    DeclareAdSdkSettings();
    return World::Current()->Service<AppOpenState>();
}

// Said once a run, at the first load.
void Announce(AppOpenState& s) {
    if (s.announced) {
        return;
    }
    s.announced = true;
    if (Settings::GetBool("ads.test_mode")) {
        Log::Info("The app-open ad SDK runs in test mode: it serves test ads only");
    } else {
        Log::Warning(
            "The app-open ad SDK runs outside test mode, but no ad network can be reached from "
            "here: no ad will fill");
    }
    // The identifier lookup may throw, and a device that cannot be named is no reason to stop the
    // load: it ends in a warning.
    try {
        const std::string device = Device::UniqueIdentifier();
        const std::vector<std::string>& ids = s.configuration.testDeviceIds;
        if (std::find(ids.begin(), ids.end(), device) == ids.end()) {
            Log::Info(
                "This device ({}) is not among the test devices of the app-open ad SDK's "
                "request configuration",
                device);
        }
    } catch (const std::exception& e) {
        Log::Warning("The app-open ad SDK cannot tell whether this is a test device: {}", e.what());
    }
}

void Fail(const std::shared_ptr<AppOpenAd>& ad, std::string message) {
    // The task shares ownership of the ad, so the ad and its subscribers are still there when the
    // failure is raised, even if the game has let go of it.
    adsdk::Later(0.0, [ad, error = AdError{PRESENTATION_FAILED, std::move(message)}] {
        adsdk::Raise(SDK, "failed_to_present_full_screen_content",
                     ad->onFailedToPresentFullScreenContent, {{"error", error.message}}, error);
    });
}

}  // namespace

void AppOpenSdk::SetRequestConfiguration(RequestConfiguration configuration) {
    State().configuration = std::move(configuration);
}

void AppOpenAd::Load(const std::string& adUnitId, ScreenOrientation orientation,
                     const AdRequest& /*request*/, LoadCallback done) {
    AppOpenState& s = State();
    Announce(s);
    adsdk::Later(adsdk::Seconds("ads.app_open.load_delay"),
                 [&s, adUnitId, orientation, done = std::move(done)] {
                     // Drawn when the answer is due, not at the request: the fill settings in
                     // force then count, and overlapping loads draw in the order they are
                     // answered.
                     if (!adsdk::Fills(s.random, "ads.app_open.fill")) {
                         const AdError error{NO_FILL, "No fill."};
                         adsdk::TraceEvent(SDK, "ad_failed_to_load",
                                           {{"ad_unit", adUnitId}, {"error", error.message}});
                         done(nullptr, error);
                         return;
                     }
                     adsdk::TraceEvent(SDK, "ad_loaded", {{"ad_unit", adUnitId}});
                     done(std::make_shared<AppOpenAd>(adUnitId, orientation), std::nullopt);
                 });
}

void AppOpenAd::Show() {
    // Needs an ad owned by a shared_ptr, as Load makes it; otherwise shared_from_this throws
    // std::bad_weak_ptr.
    std::shared_ptr<AppOpenAd> self = shared_from_this();
    if (shown_) {
        Fail(self, "The ad has already been shown.");
        return;
    }
    if (TestAdScreen::IsShowing()) {
        Fail(self, "Another full-screen ad is on screen.");
        return;
    }
    // Set after the on-screen test and before the outcome: an ad turned away because another is up
    // can be shown later, while one that fails to play is used up.
    shown_ = true;
    const AdOutcome outcome = adsdk::Outcome("ads.app_open.outcome");
    if (outcome == AdOutcome::Fail) {
        Fail(self, "The test ad failed to play.");
        return;
    }
    const AdValue paid{Settings::GetString("ads.app_open.currency"),
                       Settings::GetInt("ads.app_open.paid_value")};
    // Queued before the ad goes up, so these are posted ahead of the dismissal. The paid value was
    // copied at the show, so a later change of settings does not reach it.
    adsdk::Later(0.0, [self, paid] {
        adsdk::Raise(SDK, "presented_full_screen_content", self->onPresentedFullScreenContent,
                     Trace::Line::object());
        adsdk::Raise(SDK, "impression_recorded", self->onImpressionRecorded, Trace::Line::object());
        adsdk::Raise(SDK, "paid_event", self->onPaidEvent,
                     {{"currency", paid.currencyCode}, {"value", paid.value}}, paid);
    });
    TestAd ad;
    ad.kind =
        orientation_ == ScreenOrientation::Portrait ? "App-open ad" : "App-open ad (landscape)";
    ad.duration = adsdk::Seconds("ads.app_open.duration");
    ad.outcome = outcome;
    // The watched flag is ignored: a full view and an early close both end in the same dismissal.
    ad.onClosed = [self](bool) {
        adsdk::Later(0.0, [self] {
            adsdk::Raise(SDK, "dismissed_full_screen_content", self->onDismissedFullScreenContent,
                         Trace::Line::object());
        });
    };
    ad.onFailed = [self] { Fail(self, "The test ad stopped playing."); };
    TestAdScreen::Show(std::move(ad));
}

}  // namespace engine
