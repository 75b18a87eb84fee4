#pragma once
// The app-open ad SDK, simulated in test mode: full-screen ads shown when the player comes
// back to the game. The game sets a request configuration (its test devices), loads an ad
// for an ad unit with a default request, and shows it; the loaded ad raises its events to
// its own subscribers. Fill, loading time and what becomes of a shown ad come from the
// "ads.app_open.*" settings (AdSdkSettings.h); the ad is a test ad on the TestAdScreen.
//
// What a show raises, in order, each in a later frame on the main thread: presented
// full-screen content, impression recorded, paid event, and dismissed full-screen content
// once the viewer closes it; or failed to present full-screen content when it fails, when
// the ad was shown before, or when another full-screen ad is up. An ad is shown once.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/UiEvent.h"
#include "engine/services/ads/AdSdkCommon.h"

namespace engine {

struct RequestConfiguration {
    std::vector<std::string> testDeviceIds;
};

// A default request: the test ads take no targeting.
struct AdRequest {};

enum class ScreenOrientation { Portrait, Landscape };

struct AdValue {
    std::string currencyCode;
    std::int64_t value = 0;  // millionths of the currency
};

class AppOpenAd : public std::enable_shared_from_this<AppOpenAd> {
  public:
    // Gives the ad, or the error of a load that did not fill, in a later frame.
    using LoadCallback =
        std::function<void(std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error)>;

    static void Load(const std::string& adUnitId, ScreenOrientation orientation,
                     const AdRequest& request, LoadCallback done);

    void Show();

    const std::string& adUnitId() const { return adUnitId_; }

    UiEvent<> onDismissedFullScreenContent;
    UiEvent<const AdError&> onFailedToPresentFullScreenContent;
    UiEvent<> onPresentedFullScreenContent;
    UiEvent<> onImpressionRecorded;
    UiEvent<const AdValue&> onPaidEvent;

    AppOpenAd(std::string adUnitId, ScreenOrientation orientation)
        : adUnitId_(std::move(adUnitId)), orientation_(orientation) {}

  private:
    std::string adUnitId_;
    ScreenOrientation orientation_;
    bool shown_ = false;
};

class AppOpenSdk {
  public:
    // Kept for the run; the SDK says once when this device is not among the test devices.
    static void SetRequestConfiguration(RequestConfiguration configuration);
};

}  // namespace engine
