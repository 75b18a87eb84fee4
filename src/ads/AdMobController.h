#pragma once
// App-open ads: a full-screen ad shown once the first one has loaded after launch (not in a
// run started in another scene for development, see StartupEnd), and again
// when the player comes back to the game from the background after the first 15 s of game
// clock, unless a rewarded video or interstitial completed less than 5 s earlier (the
// facade's adsCloseTimestamp). It works on its own, driven by the application's pause
// notifications and its own per-frame check; it answers the facade's questions as a network
// with no rewarded, interstitial or banner ads, so it may sit among the facade's networks.
//
// After a load that fails no further app-open ad is shown in this run: only a dismissal or a
// failed presentation loads the next one.

#include <memory>
#include <string>

#include "ads/IAdsInterface.h"
#include "engine/core/Routine.h"
#include "engine/services/ads/AppOpenSdk.h"

class AdMobController : public IAdsInterface {
  public:
    static constexpr float START_DELAY_SECONDS = 1.0f;
    // A resume counts only after this much game clock since launch.
    static constexpr float RESUME_AFTER_SECONDS = 15.0f;
    // Game clock a resume waits before it tries; resumes within it give one attempt.
    static constexpr float RESUME_SETTLE_SECONDS = 0.15f;
    // No app-open ad within this much game clock after a completed full-screen ad.
    static constexpr float AFTER_FULL_SCREEN_AD_SECONDS = 5.0f;

    // From the settings when made; a scene may set others before the component first runs.
    std::string AD_UNIT_ID;
    std::string testDeviceId;  // empty: this device
    std::shared_ptr<engine::AppOpenAd> ad;
    bool isShowingAd = false;
    // Game clock of the last resume that asked for an ad.
    float timeStamp = 0.0f;
    bool shouldShowAds = true;

    AdMobController();

    void ShowAdIfAvailable();

    bool IsVideoRewardAdsReady() override { return false; }
    void LoadRewardedVideo() override {}
    void ShowVideoAds(AdCallback, AdCallback) override {}
    bool IsInterstitialAdsReady() override { return false; }
    void LoadInterstitial() override {}
    using IAdsInterface::ShowInterstitial;
    void ShowInterstitial(AdCallback) override {}
    void ShowInterstitial() {}
    bool IsBannerReady() override { return false; }
    bool IsBannerShowwed() const { return false; }
    void ShowBanner() override {}
    void DisplayBanner() override {}
    void HideBanner() override {}
    void ShowOpenApp() override {}
    bool IsOpenAdReady() override { return false; }

    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

  private:
    engine::Routine StartUp();
    void LoadAd();
    std::string TestDevice() const;
};
