#pragma once
// The ad facade: the one place the game asks for ads. It asks its networks (the adapters on
// its direct children, in child order) and the first that is ready serves the ad, so the
// child order is the fallback order. It also owns the pacing: interstitials only from a
// player level on and never within a cooldown after the last full-screen ad (the cooldown
// runs on game time); the banner only from a player level on, asked for every 5 s of real
// time until a network has loaded one; every completed ad reported by its caller through
// OnWatchAdsCompleted goes to analytics, restarts the cooldown and stamps adsCloseTimestamp;
// the lifetime count of rewarded videos gives the analytics user property "ad_user".
//
// The facade never calls the callers' callbacks itself: the serving network does. With no
// network ready a request does nothing at all. Every request leaves a trace line of kind
// "ad" with `op` and `network` (null when none served it, with a `reason`), or `networks`
// for the banner requests and hiding, which go to every network. Start-up waits
// for HasIronSourceInit before it leaves the splash (the facade installs that check in
// StartupEnd).

#include <string_view>
#include <vector>

#include "ads/AdUnit.h"
#include "ads/IAdsInterface.h"
#include "engine/core/Object.h"
#include "engine/core/Singleton.h"

class AdsController : public engine::Singleton<AdsController> {
  public:
    // The preference counting every rewarded video completed on this device.
    static constexpr const char* TOTAL_VIDEO_WATCHED = "total_video_watched";
    static constexpr float BANNER_RETRY_SECONDS = 5.0f;

    // Set by the mediation adapter once its SDK is initialised and its handlers subscribed.
    bool HasIronSourceInit = false;
    std::vector<engine::Ref<IAdsInterface>> adsControllers;
    // Seconds of full-screen cooldown still to run; an interstitial may show at 0 or less.
    float timerAdsFull = 0.0f;
    // Game clock at the last completed rewarded or interstitial ad; 0 until the first.
    float adsCloseTimestamp = 0.0f;
    // Set by the mediation adapter once its banner has loaded; ends the banner loop.
    bool HasBannerLoaded = false;

    bool IsRewardVideoAdsReady() const;
    void ShowVideoReward(AdCallback onUserEarnedReward, AdCallback onAdClosed = {});
    void ShowInterstitial(AdCallback onInterstitialAdsClosed);
    // Called by the ad's caller from its own reward or close callback.
    void OnWatchAdsCompleted(std::string_view adsName, AdUnit adUnit);
    void HideBanner();

    // The ad-user tier of a lifetime count of rewarded videos: 1 to 4.
    static int AdUserTier(int totalVideoWatched);

    void Update() override;
    void OnDestroy() override;

  protected:
    void Init() override;

  private:
    engine::Routine DelayLoadBanner();
};
