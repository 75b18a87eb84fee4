/*
 * Loads one app-open ad at a time and shows it at launch or on a return to the game. StartUp
 * begins the first load and polls `ad` until the load callback fills it; later returns go from
 * OnApplicationPause, which only notes the time, to Update, which decides. Both paths end in
 * ShowAdIfAvailable, whose listeners clear the used ad and start the next load.
 */
#include "ads/AdMobController.h"

#include <exception>
#include <optional>
#include <utility>

#include "ads/AdsController.h"
#include "ads/AdsSettings.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/services/Device.h"
#include "foundation/startup/StartupEnd.h"

namespace {

// Game clock of the last completed full-screen ad, as the scene's facade has it.
float LastFullScreenAdClose() {
    // Without a facade the answer is 0, which can't block a resume: those count only after 15 s,
    // well past the 5 s gap.
    const AdsController* facade = engine::FindObjectOfType<AdsController>();
    return facade != nullptr ? facade->adsCloseTimestamp : 0.0f;
}

}  // namespace

AdMobController::AdMobController() {
    // Comes first, so that the settings are declared when the two lines below read them.
    DeclareAdsSettings();
    AD_UNIT_ID = engine::Settings::GetString("ads.app_open.ad_unit_id");
    testDeviceId = engine::Settings::GetString("ads.app_open.test_device_id");
}

void AdMobController::Start() {
    StartRoutine(StartUp());
}

engine::Routine AdMobController::StartUp() {
    co_await engine::WaitForSeconds(START_DELAY_SECONDS);
    // Set before the load, so that the first request already carries the test device.
    engine::AppOpenSdk::SetRequestConfiguration({{TestDevice()}});
    LoadAd();
    // A run started in another scene for development shows that scene, not an ad over it;
    // the ads of later returns from the background still show.
    if (StartupEnd::HasInstance() && StartupEnd::Instance()->developmentStart()) {
        co_return;
    }
    // No time limit: the first ad of a launch shows as soon as it has loaded.
    while (!ad) {
        // Yields until the next frame; a bare loop would hold up the game while the ad loads.
        co_await engine::NextFrame();
    }
    ShowAdIfAvailable();
}

std::string AdMobController::TestDevice() const {
    if (!testDeviceId.empty()) {
        return testDeviceId;
    }
    // The exception must not leave this method: it would end StartUp before LoadAd.
    try {
        return engine::Device::UniqueIdentifier();
    } catch (const std::exception& e) {
        engine::Log::Warning("The app-open requests name no test device: {}", e.what());
        return {};
    }
}

void AdMobController::LoadAd() {
    // The answer may come after the component is gone; the Ref then tests false and the callback
    // does nothing.
    engine::Ref<AdMobController> self(this);
    engine::AppOpenAd::Load(
        AD_UNIT_ID, engine::ScreenOrientation::Portrait, engine::AdRequest{},
        [self](std::shared_ptr<engine::AppOpenAd> loaded, std::optional<engine::AdError> error) {
            if (!self) {
                return;
            }
            if (error) {
                engine::Log::Info("Failed to load the ad. (reason: {})", error->GetMessage());
                return;
            }
            self->ad = std::move(loaded);
        });
}

void AdMobController::ShowAdIfAvailable() {
    // A refused request is dropped, not queued.
    if (!ad || isShowingAd) {
        engine::Log::Warning("ShowAppOpenAds: false");
        return;
    }
    engine::Ref<AdMobController> self(this);
    ad->onDismissedFullScreenContent.AddListener([self] {
        if (!self) {
            return;
        }
        engine::Log::Info("Closed app open ad");
        self->ad = nullptr;
        self->isShowingAd = false;
        self->LoadAd();
    });
    ad->onFailedToPresentFullScreenContent.AddListener([self](const engine::AdError& error) {
        if (!self) {
            return;
        }
        engine::Log::Info("Failed to present the ad (reason: {})", error.GetMessage());
        // isShowingAd needs no reset here, as only the presentation listener sets it.
        self->ad = nullptr;
        self->LoadAd();
    });
    ad->onPresentedFullScreenContent.AddListener([self] {
        if (!self) {
            return;
        }
        engine::Log::Info("Displayed app open ad");
        self->isShowingAd = true;
    });
    ad->onImpressionRecorded.AddListener([] { engine::Log::Info("Recorded ad impression"); });
    ad->onPaidEvent.AddListener([](const engine::AdValue& value) {
        engine::Log::Info("Received paid event. (currency: {}, value: {}", value.currencyCode,
                          value.value);
    });
    // Comes last, so that no event fires before its listener is attached.
    ad->Show();
}

void AdMobController::Update() {
    const float now = engine::Time::time();
    // A resume at 20.0 s followed by one at 20.1 s restarts the wait, giving one attempt after
    // 20.25 s.
    if (shouldShowAds && now - timeStamp > RESUME_SETTLE_SECONDS) {
        // Cleared before the check, so a resume too close to another ad is given up instead of
        // retried every frame.
        shouldShowAds = false;
        if (now - LastFullScreenAdClose() > AFTER_FULL_SCREEN_AD_SECONDS) {
            ShowAdIfAvailable();
        }
    }
}

void AdMobController::OnApplicationPause(bool paused) {
    if (!paused && engine::Time::time() > RESUME_AFTER_SECONDS) {
        timeStamp = engine::Time::time();
        shouldShowAds = true;
    }
}
