/*
 * Joins two flows: facade calls store their callbacks and go straight to the SDK, and SDK events
 * come back through handlers that run those stored callbacks. StartUp has to initialise the SDK
 * and subscribe before the facade is told it is ready. The rewarded-video handlers share
 * rewardArrived_, heldClose_ and heldCloseTimer_, which let a close wait for a late reward.
 * Handlers capture this object, so OnDestroy removes each subscription that Subscribe recorded.
 */
#include "ads/IronSourceAdsController.h"

#include <utility>

#include "ads/AdsController.h"
#include "ads/AdsSettings.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/services/Analytics.h"

IronSourceAdsController::IronSourceAdsController() {
    // Must come before the reads below, which need the keys to be declared.
    DeclareAdsSettings();
    androidAppKey = engine::Settings::GetString("ads.mediation.android_app_key");
    iOSAppKey = engine::Settings::GetString("ads.mediation.ios_app_key");
}

bool IronSourceAdsController::IsVideoRewardAdsReady() {
    return engine::MediationSdk::IsRewardedVideoAvailable();
}

void IronSourceAdsController::ShowVideoAds(AdCallback onUserEarnedRewardCallback,
                                           AdCallback onAdClosedCallback) {
    // Both callbacks are stored before the SDK is called, so an event raised during the show
    // already finds them.
    onUserEarnedReward = std::move(onUserEarnedRewardCallback);
    onAdClosed = std::move(onAdClosedCallback);
    engine::MediationSdk::ShowRewardedVideo();
}

bool IronSourceAdsController::IsInterstitialAdsReady() {
    return engine::MediationSdk::IsInterstitialReady();
}

void IronSourceAdsController::LoadInterstitial() {
    engine::MediationSdk::LoadInterstitial();
}

void IronSourceAdsController::ShowInterstitial(AdCallback onInterstitialAdsClosedCallback) {
    onInterstitialAdsClosed = std::move(onInterstitialAdsClosedCallback);
    engine::MediationSdk::ShowInterstitial();
}

void IronSourceAdsController::ShowBanner() {
    engine::MediationSdk::LoadBanner(engine::BannerSize::Smart, engine::BannerPosition::Bottom);
}

void IronSourceAdsController::DisplayBanner() {
    engine::MediationSdk::DisplayBanner();
}

void IronSourceAdsController::HideBanner() {
    engine::MediationSdk::HideBanner();
}

void IronSourceAdsController::Start() {
    StartRoutine(StartUp());
}

engine::Routine IronSourceAdsController::StartUp() {
    // The game ships for Android; the other platform's key waits for a build of its own.
    appKey = androidAppKey;
    // The key was copied before this wait, so a change to androidAppKey during the half second is
    // not used.
    co_await engine::WaitForSecondsRealtime(INIT_DELAY_SECONDS);
    engine::MediationSdk::Init(appKey);
    SubscribeHandlers(engine::MediationSdk::Events());
    if (AdsController* ads = AdsController::Instance(); ads != nullptr) {
        // Set last, so start-up sees readiness only after the handlers are in place.
        ads->HasIronSourceInit = true;
    }
}

template <class... Args>
void IronSourceAdsController::Subscribe(engine::UiEvent<Args...>& event,
                                        typename engine::UiEvent<Args...>::Handler handler) {
    const int id = event.AddListener(std::move(handler));
    // Keeps the event by reference and the id by value; the event object must therefore outlive
    // this entry, which OnDestroy runs and drops.
    unsubscribe_.push_back([&event, id] { event.RemoveListener(id); });
}

void IronSourceAdsController::SubscribeHandlers(engine::MediationEvents& events) {
    using engine::AdError;
    // Shared empty handlers for events that need no reaction; availabilityChanged passes a bool
    // and so has its own.
    const auto nothing = [] {};
    const auto ignoreError = [](const AdError&) {};
    Subscribe(events.impressionSucceeded, [this](const engine::ImpressionData& impression) {
        OnImpressionSuccess(impression);
    });

    engine::RewardedVideoEvents& rewarded = events.rewardedVideo;
    Subscribe(rewarded.opened, [this] { OnRewardedVideoOpened(); });
    Subscribe(rewarded.clicked, nothing);
    Subscribe(rewarded.closed, [this] { OnRewardedVideoClosed(); });
    Subscribe(rewarded.availabilityChanged, [](bool) {});
    Subscribe(rewarded.started, nothing);
    Subscribe(rewarded.ended, nothing);
    Subscribe(rewarded.rewarded, [this](const std::string&) { OnRewardedVideoRewarded(); });
    Subscribe(rewarded.showFailed, ignoreError);

    engine::InterstitialEvents& interstitial = events.interstitial;
    Subscribe(interstitial.ready, nothing);
    Subscribe(interstitial.loadFailed, ignoreError);
    Subscribe(interstitial.showSucceeded, nothing);
    Subscribe(interstitial.showFailed, ignoreError);
    Subscribe(interstitial.clicked, nothing);
    Subscribe(interstitial.opened, nothing);
    Subscribe(interstitial.closed, [this] { OnInterstitialClosed(); });

    engine::BannerEvents& banner = events.banner;
    Subscribe(banner.loaded, [this] { OnBannerLoaded(); });
    Subscribe(banner.loadFailed, ignoreError);
    Subscribe(banner.clicked, nothing);
    Subscribe(banner.screenPresented, nothing);
    Subscribe(banner.screenDismissed, nothing);
    Subscribe(banner.leftApplication, nothing);
}

void IronSourceAdsController::Update() {
    const float now = engine::Time::time();
    // With timeStamp at 0 the first check comes once the game clock passes 30. A check at 30.5
    // sets the next one for after 60.5, whether or not a load was needed.
    if (now - timeStamp > INTERSTITIAL_CHECK_SECONDS) {
        timeStamp = now;
        if (!engine::MediationSdk::IsInterstitialReady()) {
            engine::MediationSdk::LoadInterstitial();
        }
    }
}

void IronSourceAdsController::OnApplicationPause(bool paused) {
    engine::MediationSdk::OnApplicationPause(paused);
}

void IronSourceAdsController::OnDestroy() {
    // The handlers hold a raw this, so an event raised after destruction would otherwise reach a
    // dead object.
    for (const auto& unsubscribe : unsubscribe_) {
        unsubscribe();
    }
    unsubscribe_.clear();
}

void IronSourceAdsController::OnImpressionSuccess(const engine::ImpressionData& impression) {
    // An impression without a revenue figure is reported with the value 0.0.
    engine::Analytics::LogEvent("ad_impression", {{"ad_platform", "ironSource"},
                                                  {"ad_source", impression.adNetwork},
                                                  {"ad_unit_name", impression.adUnit},
                                                  {"ad_format", impression.instanceName},
                                                  {"currency", "USD"},
                                                  {"value", impression.revenue.value_or(0.0)}});
}

void IronSourceAdsController::OnRewardedVideoOpened() {
    // A close still held belongs to the video before this one.
    ReleaseHeldClose();
    // Cleared for each video, or the previous video's reward would let this one's close through
    // without waiting.
    rewardArrived_ = false;
}

void IronSourceAdsController::OnRewardedVideoRewarded() {
    // Set before the callback, so a close arriving from here on is passed on directly instead of
    // being held.
    rewardArrived_ = true;
    if (onUserEarnedReward) {
        onUserEarnedReward();
    }
    // Comes after the reward callback, which keeps the reward ahead of a close that arrived early.
    ReleaseHeldClose();
}

void IronSourceAdsController::OnRewardedVideoClosed() {
    if (!onAdClosed) {
        return;
    }
    if (rewardArrived_) {
        onAdClosed();
        return;
    }
    // A copy is held, so a new ShowVideoAds that replaces onAdClosed does not lose this close. For
    // a close at 10.0 s, a reward at 10.2 s runs the reward callback and then the close; with no
    // reward the close runs at about 10.5 s.
    heldClose_ = onAdClosed;
    heldCloseTimer_ = StartRoutine(ReleaseHeldCloseLater());
}

engine::Routine IronSourceAdsController::ReleaseHeldCloseLater() {
    co_await engine::WaitForSecondsRealtime(HELD_CLOSE_SECONDS);
    // The exchange empties heldClose_ before the call, so the close runs once even if the callback
    // leads back into a release.
    if (AdCallback close = std::exchange(heldClose_, {})) {
        close();
    }
}

void IronSourceAdsController::ReleaseHeldClose() {
    // The timer is stopped first, or one left from an earlier video could release a later video's
    // close too soon. With nothing held, the exchange below yields an empty callback and nothing
    // is called.
    StopRoutine(heldCloseTimer_);
    if (AdCallback close = std::exchange(heldClose_, {})) {
        close();
    }
}

void IronSourceAdsController::OnInterstitialClosed() {
    // There is no reward to put in order here, so the close is passed on directly.
    if (onInterstitialAdsClosed) {
        onInterstitialAdsClosed();
    }
}

void IronSourceAdsController::OnBannerLoaded() {
    if (AdsController* ads = AdsController::Instance(); ads != nullptr) {
        ads->HasBannerLoaded = true;
    }
}
