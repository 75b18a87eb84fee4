#pragma once
// The mediation network: connects the ad facade to the ad-mediation SDK, which serves the
// rewarded videos, the interstitials and the bottom banner. It sits on a direct child of the
// facade. Half a second of real time after it first runs it initialises the SDK, subscribes
// its handlers and tells the facade (HasIronSourceInit, which start-up waits for); it keeps
// an interstitial loaded, checking every 30 s of game clock; it forwards the SDK's reward and
// close events to the callbacks of the ad being shown, tells the facade when the banner has
// loaded, reports every impression to analytics as "ad_impression", and passes the
// application's pause state on to the SDK.
//
// Reward before close: the revive offer takes a close without a reward as a declined video,
// so when the SDK reports the close of a rewarded video before its reward, the close is held
// until the reward has been handled, or for HELD_CLOSE_SECONDS of real time if none comes.

#include <functional>
#include <string>
#include <vector>

#include "ads/IAdsInterface.h"
#include "engine/core/Routine.h"
#include "engine/services/ads/MediationSdk.h"

class IronSourceAdsController : public IAdsInterface {
  public:
    static constexpr float INIT_DELAY_SECONDS = 0.5f;
    static constexpr float INTERSTITIAL_CHECK_SECONDS = 30.0f;
    static constexpr float HELD_CLOSE_SECONDS = 0.5f;

    // From the settings when made; a scene may set others before the component first runs.
    std::string androidAppKey;
    std::string iOSAppKey;
    std::string appKey;
    // The callbacks of the last ad shown of each kind; the next show replaces them.
    AdCallback onUserEarnedReward;
    AdCallback onAdClosed;
    AdCallback onInterstitialAdsClosed;
    // Game clock of the last interstitial check.
    float timeStamp = 0.0f;

    IronSourceAdsController();

    bool IsVideoRewardAdsReady() override;
    // The SDK loads rewarded videos on its own.
    void LoadRewardedVideo() override {}
    void ShowVideoAds(AdCallback onUserEarnedReward, AdCallback onAdClosed) override;
    bool IsInterstitialAdsReady() override;
    void LoadInterstitial() override;
    void ShowInterstitial(AdCallback onInterstitialAdsClosed) override;
    bool IsBannerReady() override { return true; }
    void ShowBanner() override;
    void DisplayBanner() override;
    void HideBanner() override;
    // App-open ads are not this network's.
    void ShowOpenApp() override {}
    bool IsOpenAdReady() override { return false; }

    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

  private:
    engine::Routine StartUp();
    void SubscribeHandlers(engine::MediationEvents& events);
    template <class... Args>
    void Subscribe(engine::UiEvent<Args...>& event,
                   typename engine::UiEvent<Args...>::Handler handler);

    void OnImpressionSuccess(const engine::ImpressionData& impression);
    void OnRewardedVideoOpened();
    void OnRewardedVideoRewarded();
    void OnRewardedVideoClosed();
    void OnInterstitialClosed();
    void OnBannerLoaded();

    engine::Routine ReleaseHeldCloseLater();
    void ReleaseHeldClose();

    std::vector<std::function<void()>> unsubscribe_;
    bool rewardArrived_ = false;
    AdCallback heldClose_;
    engine::RoutineHandle heldCloseTimer_;
};
