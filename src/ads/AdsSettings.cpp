/*
 * Registers the SDKs' settings and then the game's four keys, each with a starting value and a
 * help text, behind a static flag that lets only the first call do the work.
 */
#include "ads/AdsSettings.h"

#include "engine/core/Settings.h"
#include "engine/services/ads/AdSdkSettings.h"

void DeclareAdsSettings() {
    static bool declared = false;
    if (declared) {
        return;
    }
    // Set before the declarations, so a call arriving while they run would return at once.
    declared = true;
    engine::DeclareAdSdkSettings();
    engine::Settings::Declare("ads.mediation.android_app_key", "slidearena-android-test",
                              "the game's app key with the ad mediation SDK on Android");
    engine::Settings::Declare("ads.mediation.ios_app_key", "slidearena-ios-test",
                              "the game's app key with the ad mediation SDK on iOS");
    engine::Settings::Declare("ads.app_open.ad_unit_id", "slidearena-app-open-test",
                              "the app-open ad unit of the game");
    engine::Settings::Declare("ads.app_open.test_device_id", "",
                              "the test device named in the app-open ad requests; empty means "
                              "this device");
}
