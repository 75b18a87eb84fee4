#pragma once
// The ad-mediation SDK, simulated in test mode: rewarded videos, interstitials and a banner,
// each raising the events a real mediation SDK raises, and impression data with revenue.
// Fill, loading times and what becomes of a shown ad come from the settings in
// AdSdkSettings.h; the ads themselves are test ads on the TestAdScreen.
//
// Rewarded videos load on their own once the SDK is initialised, and again after each show
// (a load that does not fill is tried again after "ads.mediation.rewarded_retry_delay");
// interstitials load when asked; a banner loads when asked and shows once loaded unless it
// was hidden. Every event reaches its subscribers on the main thread in a later frame. What a
// show raises, in order:
//   rewarded video watched:  availability changed (false), opened, started, impression,
//                            then at its end ended, rewarded and closed (closed before
//                            rewarded when "ads.mediation.reward_before_close" is off)
//   rewarded video closed early: the same up to the impression, then closed
//   interstitial:            opened, show succeeded, impression, then closed
//   a show that fails:       show failed (nothing is shown)
// A click on a test ad raises its kind's clicked event. While the application is paused the
// ad on screen stands still.
//
// State lives with the current world, so every world (every run, every test) starts with an
// SDK that is not initialised.

#include <optional>
#include <string>

#include "engine/core/UiEvent.h"
#include "engine/services/ads/AdSdkCommon.h"

namespace engine {

enum class BannerSize { Banner, Large, Rectangle, Smart };
enum class BannerPosition { Top, Bottom };

struct ImpressionData {
    std::string adUnit;  // "rewarded_video", "interstitial" or "banner"
    std::string adNetwork;
    std::string instanceName;
    std::string placement;
    std::optional<double> revenue;  // in USD; absent when the network did not report one
};

struct RewardedVideoEvents {
    UiEvent<> opened;
    UiEvent<> clicked;
    UiEvent<> closed;
    UiEvent<bool> availabilityChanged;
    UiEvent<> started;
    UiEvent<> ended;
    UiEvent<const std::string&> rewarded;  // the placement
    UiEvent<const AdError&> showFailed;
};

struct InterstitialEvents {
    UiEvent<> ready;
    UiEvent<const AdError&> loadFailed;
    UiEvent<> showSucceeded;
    UiEvent<const AdError&> showFailed;
    UiEvent<> clicked;
    UiEvent<> opened;
    UiEvent<> closed;
};

struct BannerEvents {
    UiEvent<> loaded;
    UiEvent<const AdError&> loadFailed;
    UiEvent<> clicked;
    UiEvent<> screenPresented;
    UiEvent<> screenDismissed;
    UiEvent<> leftApplication;
};

struct MediationEvents {
    UiEvent<const ImpressionData&> impressionSucceeded;
    RewardedVideoEvents rewardedVideo;
    InterstitialEvents interstitial;
    BannerEvents banner;
};

class MediationSdk {
  public:
    // Starts the SDK; an empty key is taken as it is (a warning says so). A second call is a
    // warning and changes nothing.
    static void Init(const std::string& appKey);
    static bool IsInitialized();

    static bool IsRewardedVideoAvailable();
    static void ShowRewardedVideo(const std::string& placement = "DefaultRewardedVideo");

    static bool IsInterstitialReady();
    static void LoadInterstitial();
    static void ShowInterstitial(const std::string& placement = "DefaultInterstitial");

    static void LoadBanner(BannerSize size, BannerPosition position);
    static void DisplayBanner();
    static void HideBanner();

    static void OnApplicationPause(bool paused);

    // Subscribe with AddListener, unsubscribe with RemoveListener and the id it gave.
    static MediationEvents& Events();
};

}  // namespace engine
