/*
 * Holds the ad SDKs' keys with their defaults and checks the configured values in one sweep.
 * DeclareAdSdkSettings registers the keys behind a run-once flag; CheckAdSdkSettings then passes
 * the keys listed in the tables through the same readers the SDKs use at run time, so both apply
 * the same limits. The tables and the declarations are separate lists that have to be kept in step
 * by hand: a key named in a table must also be declared below.
 */
#include "engine/services/ads/AdSdkSettings.h"

#include <fmt/format.h>

#include "engine/core/Settings.h"
#include "engine/services/ads/AdSdkCommon.h"

namespace engine {
namespace {

// Keys whose text must be one of the three outcome words. A new key of this kind is checked ahead
// of use only if it is entered here.
constexpr const char* OUTCOME_KEYS[] = {
    "ads.mediation.rewarded_outcome", "ads.mediation.interstitial_outcome", "ads.app_open.outcome"};
constexpr const char* SHARE_KEYS[] = {
    "ads.mediation.rewarded_fill", "ads.mediation.interstitial_fill", "ads.mediation.banner_fill",
    "ads.mediation.revenue_absent", "ads.app_open.fill"};
// Zero is accepted for each of these: a load delay of 0 still answers in a later frame, because
// adsdk::Later moves the due time past now.
constexpr const char* SECONDS_KEYS[] = {"ads.close_after",
                                        "ads.mediation.rewarded_load_delay",
                                        "ads.mediation.interstitial_load_delay",
                                        "ads.mediation.banner_load_delay",
                                        "ads.mediation.rewarded_retry_delay",
                                        "ads.mediation.rewarded_duration",
                                        "ads.mediation.interstitial_duration",
                                        "ads.app_open.load_delay",
                                        "ads.app_open.duration"};

}  // namespace

void DeclareAdSdkSettings() {
    static bool declared = false;
    // The readers in AdSdkCommon and both SDKs' State functions come through here on each call, so
    // the repeat has to be cheap.
    if (declared) {
        return;
    }
    declared = true;
    const auto outcome = [](const char* key, const char* what) {
        Settings::Declare(key, "complete",
                          fmt::format("what becomes of a shown {}: complete (watched to the "
                                      "end), close (closed early) or fail (fails to show)",
                                      what));
    };
    Settings::Declare("ads.test_mode", true,
                      "the ad SDKs serve test ads; off, no ad network is reachable and nothing "
                      "fills");
    Settings::Declare("ads.close_after", 1.0,
                      "seconds of real time a test ad runs before a viewer who closes it early "
                      "closes it");
    Settings::Declare("ads.mediation.rewarded_fill", 1.0,
                      "share of rewarded video loads that fill, 0 to 1");
    Settings::Declare("ads.mediation.interstitial_fill", 1.0,
                      "share of interstitial loads that fill, 0 to 1");
    Settings::Declare("ads.mediation.banner_fill", 1.0, "share of banner loads that fill, 0 to 1");
    Settings::Declare("ads.mediation.rewarded_load_delay", 2.0,
                      "seconds of real time a rewarded video takes to load");
    Settings::Declare("ads.mediation.interstitial_load_delay", 1.5,
                      "seconds of real time an interstitial takes to load");
    Settings::Declare("ads.mediation.banner_load_delay", 0.3,
                      "seconds of real time a banner takes to load");
    // Counted from the failed answer, and the new load takes its own delay: with these defaults, a
    // video that does not fill is tried again about every 15 + 2 = 17 seconds.
    Settings::Declare("ads.mediation.rewarded_retry_delay", 15.0,
                      "seconds of real time before the SDK loads a rewarded video again after "
                      "one did not fill");
    outcome("ads.mediation.rewarded_outcome", "rewarded video");
    outcome("ads.mediation.interstitial_outcome", "interstitial");
    Settings::Declare("ads.mediation.reward_before_close", true,
                      "a watched rewarded video reports its reward before it reports its close; "
                      "off, after");
    Settings::Declare("ads.mediation.rewarded_duration", 5.0,
                      "seconds of real time a test rewarded video runs");
    Settings::Declare("ads.mediation.interstitial_duration", 3.0,
                      "seconds of real time a test interstitial runs");
    Settings::Declare("ads.mediation.revenue", 0.0123, "revenue of one impression in USD");
    Settings::Declare("ads.mediation.revenue_absent", 0.1,
                      "share of impressions reported without revenue, 0 to 1");
    Settings::Declare("ads.mediation.ad_network", "TestNetwork",
                      "the ad network the impressions name");
    Settings::Declare("ads.app_open.fill", 1.0, "share of app-open ad loads that fill, 0 to 1");
    Settings::Declare("ads.app_open.load_delay", 1.0,
                      "seconds of real time an app-open ad takes to load");
    outcome("ads.app_open.outcome", "app-open ad");
    Settings::Declare("ads.app_open.duration", 3.0, "seconds of real time a test app-open ad runs");
    // An integer in millionths, where the mediation revenue above is a fraction of whole dollars:
    // 6500 stands for 0.0065, and 0.0123 would be written 12300 here.
    Settings::Declare("ads.app_open.paid_value", 6500,
                      "what one app-open impression earns, in millionths of the currency");
    Settings::Declare("ads.app_open.currency", "USD", "currency of the app-open paid events");
}

void CheckAdSdkSettings() {
    DeclareAdSdkSettings();
    // Only the throw matters, so the values are dropped. The first bad key ends the sweep, and a
    // later one comes to light once that is put right.
    for (const char* key : OUTCOME_KEYS) {
        (void)adsdk::Outcome(key);
    }
    for (const char* key : SHARE_KEYS) {
        (void)adsdk::Share(key);
    }
    for (const char* key : SECONDS_KEYS) {
        (void)adsdk::Seconds(key);
    }
    if (Settings::GetDouble("ads.mediation.revenue") < 0.0) {
        throw adsdk::BadSetting("ads.mediation.revenue", "must not be negative");
    }
    if (Settings::GetInt("ads.app_open.paid_value") < 0) {
        throw adsdk::BadSetting("ads.app_open.paid_value", "must not be negative");
    }
}

}  // namespace engine
