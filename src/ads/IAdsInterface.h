#pragma once
// What every ad network adapter offers the ad facade (AdsController). Adapters are
// components on the facade's direct children, and the child order is the order in which the
// facade asks them. A network that has no ad of a kind answers false to that kind's readiness
// question and ignores that kind's other operations. Callbacks take no arguments and may be
// empty; the network that serves an ad calls them on the main thread.

#include <functional>

#include "engine/core/Component.h"

using AdCallback = std::function<void()>;

class IAdsInterface : public engine::Component {
  public:
    virtual bool IsVideoRewardAdsReady() = 0;
    virtual void LoadRewardedVideo() = 0;
    virtual void ShowVideoAds(AdCallback onUserEarnedReward, AdCallback onAdClosed) = 0;
    virtual bool IsInterstitialAdsReady() = 0;
    virtual void LoadInterstitial() = 0;
    virtual void ShowInterstitial(AdCallback onInterstitialAdsClosed) = 0;
    virtual bool IsBannerReady() = 0;
    // Requests (loads) the banner; the network shows it once loaded.
    virtual void ShowBanner() = 0;
    // Shows a banner that was hidden.
    virtual void DisplayBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void ShowOpenApp() = 0;
    virtual bool IsOpenAdReady() = 0;
};
