/*
 * Simulates an ad mediation SDK: rewarded videos, interstitials and a banner strip, each a small
 * load-and-show cycle. Flags in one MediationState, kept by the current World, say what is loading
 * or ready; public calls change them at once, while the events that report the change are posted
 * through adsdk::Later. Init must come first, as loads and shows are refused without it. Rewarded
 * videos then reload by themselves, whereas interstitials and banners load when the game asks.
 * Full-screen ads run on TestAdScreen, whose callbacks come back as events.
 */
#include "engine/services/ads/MediationSdk.h"

#include <optional>
#include <utility>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/services/ads/AdSdkSettings.h"
#include "engine/services/ads/TestAdScreen.h"

namespace engine {
namespace {

constexpr const char* SDK = "mediation";

// Error codes of the SDK's failures.
enum ErrorCode { NOT_INITIALIZED = 1, NO_FILL = 2, NOTHING_TO_SHOW = 3, SHOW_FAILED = 4 };

// A phone is about 360 density-independent pixels wide, the reference screen 1080 units.
constexpr float CANVAS_UNITS_PER_DP = 3.0f;

// The generator of fill and revenue draws starts the same in every run.
constexpr unsigned RANDOM_SEED = 20240501u;

// Heights are in dp; ShowStrip multiplies by 3, so 50, 90 and 250 become 150, 270 and 750 canvas
// units. With no default label, a compiler can warn here when a size is added.
float BannerHeightDp(BannerSize size) {
    switch (size) {
        case BannerSize::Large:
            return 90.0f;
        case BannerSize::Rectangle:
            return 250.0f;
        case BannerSize::Banner:
        case BannerSize::Smart:
            break;
    }
    return 50.0f;
}

// Tasks and ad callbacks keep references to this object and to its events, so it has to outlive
// what is queued.
class MediationState : public WorldSystem {
  public:
    enum class Banner { None, Loading, Loaded };

    bool initialized = false;
    bool rewardedAvailable = false;
    bool rewardedLoading = false;
    bool interstitialReady = false;
    bool interstitialLoading = false;
    Banner banner = Banner::None;
    bool bannerHidden = false;
    // True from a load until its strip is first shown, so one load counts as one impression.
    bool bannerImpressionDue = false;
    BannerSize bannerSize = BannerSize::Smart;
    BannerPosition bannerPosition = BannerPosition::Bottom;
    MediationEvents events;
    std::minstd_rand random{RANDOM_SEED};
};

MediationState& State() {
    DeclareAdSdkSettings();
    return World::Current()->Service<MediationState>();
}

template <class... Args, class... Values>
void Raise(std::string_view name, const UiEvent<Args...>& event, const Trace::Line& details,
           Values&&... values) {
    adsdk::Raise(SDK, name, event, details, std::forward<Values>(values)...);
}

// Used here for events with neither details nor arguments; a Trace::Line in third place picks the
// more specialised overload above.
template <class... Args, class... Values>
void Raise(std::string_view name, const UiEvent<Args...>& event, Values&&... values) {
    adsdk::Raise(SDK, name, event, Trace::Line::object(), std::forward<Values>(values)...);
}

void RaiseFailure(std::string_view name, const UiEvent<const AdError&>& event, AdError error) {
    Raise(name, event, {{"error", error.message}}, error);
}

// Reports an impression in a later frame, with revenue unless the draw says it is missing.
void Impression(MediationState& s, std::string adUnit, std::string placement) {
    ImpressionData data{std::move(adUnit), Settings::GetString("ads.mediation.ad_network"),
                        "Default", std::move(placement), std::nullopt};
    // True means the revenue is missing: at 0.1 about one impression in ten keeps std::nullopt.
    // The draw is made now, not when the event is raised, and takes its number from the generator
    // the fills use.
    if (!adsdk::Draw(s.random, adsdk::Share("ads.mediation.revenue_absent"))) {
        data.revenue = Settings::GetDouble("ads.mediation.revenue");
    }
    adsdk::Later(0.0, [&s, data] {
        // Null in the trace tells a missing revenue from one of 0.
        const Trace::Line revenue =
            data.revenue ? Trace::Line(*data.revenue) : Trace::Line(nullptr);
        Raise("impression_succeeded", s.events.impressionSucceeded,
              {{"ad_unit", data.adUnit}, {"revenue", revenue}}, data);
    });
}

void LoadRewarded(MediationState& s) {
    // One load at a time, and none while a video waits. A retry that comes due after another call
    // has started a load ends here.
    if (s.rewardedLoading || s.rewardedAvailable) {
        return;
    }
    s.rewardedLoading = true;
    adsdk::Later(adsdk::Seconds("ads.mediation.rewarded_load_delay"), [&s] {
        // Cleared whether or not the video fills; left set, it would make LoadRewarded turn its
        // own retry away.
        s.rewardedLoading = false;
        if (!adsdk::Fills(s.random, "ads.mediation.rewarded_fill")) {
            adsdk::Later(adsdk::Seconds("ads.mediation.rewarded_retry_delay"),
                         [&s] { LoadRewarded(s); });
            return;
        }
        // Set before the event, so a subscriber that asks for availability or shows the video at
        // once finds it ready.
        s.rewardedAvailable = true;
        Raise("rewarded_video_availability_changed", s.events.rewardedVideo.availabilityChanged,
              {{"available", true}}, true);
    });
}

void ShowStrip(MediationState& s) {
    TestAdScreen::ShowBanner(
        BannerHeightDp(s.bannerSize) * CANVAS_UNITS_PER_DP, s.bannerPosition == BannerPosition::Top,
        [&s] { adsdk::Later(0.0, [&s] { Raise("banner_clicked", s.events.banner.clicked); }); });
    if (s.bannerImpressionDue) {
        s.bannerImpressionDue = false;
        Impression(s, "banner", "DefaultBanner");
    }
}

// Why a full-screen ad cannot be shown now, if it cannot.
std::optional<AdError> ShowRefusal(const MediationState& s, bool ready, const char* what) {
    // Tested in this order, so the caller hears the most basic reason. No flag is changed, so an
    // ad refused because the screen is taken stays ready.
    if (!s.initialized) {
        return AdError{NOT_INITIALIZED, "The SDK is not initialised"};
    }
    if (!ready) {
        return AdError{NOTHING_TO_SHOW, fmt::format("No {} is ready to show", what)};
    }
    if (TestAdScreen::IsShowing()) {
        return AdError{SHOW_FAILED, "Another full-screen ad is on screen"};
    }
    return std::nullopt;
}

}  // namespace

void MediationSdk::Init(const std::string& appKey) {
    MediationState& s = State();
    if (s.initialized) {
        Log::Warning("The ad mediation SDK is initialised already");
        return;
    }
    s.initialized = true;
    if (Settings::GetBool("ads.test_mode")) {
        Log::Info("The ad mediation SDK runs in test mode: it serves test ads only");
    } else {
        Log::Warning(
            "The ad mediation SDK runs outside test mode, but no ad network can be reached "
            "from here: no ad will fill");
    }
    if (appKey.empty()) {
        Log::Warning("The ad mediation SDK was initialised without an app key");
    }
    adsdk::Later(0.0, [] { adsdk::TraceEvent(SDK, "initialization_completed"); });
    LoadRewarded(s);
}

bool MediationSdk::IsInitialized() {
    return State().initialized;
}

bool MediationSdk::IsRewardedVideoAvailable() {
    const MediationState& s = State();
    return s.initialized && s.rewardedAvailable;
}

void MediationSdk::ShowRewardedVideo(const std::string& placement) {
    MediationState& s = State();
    RewardedVideoEvents& events = s.events.rewardedVideo;
    if (const auto refusal = ShowRefusal(s, s.rewardedAvailable, "rewarded video")) {
        adsdk::Later(0.0, [&events, error = *refusal] {
            RaiseFailure("rewarded_video_show_failed", events.showFailed, error);
        });
        return;
    }
    // Taken at once, though the event saying so comes in a later frame: a second call before then
    // is refused.
    s.rewardedAvailable = false;
    const AdOutcome outcome = adsdk::Outcome("ads.mediation.rewarded_outcome");
    // Read once for the whole show, because both callbacks below must agree on which of them pays
    // the reward.
    const bool rewardFirst = Settings::GetBool("ads.mediation.reward_before_close");
    const Trace::Line where{{"placement", placement}};
    // Not run here: the queued tasks call it first, so losing availability is told before the
    // failure or the opening.
    const auto unavailable = [&events] {
        Raise("rewarded_video_availability_changed", events.availabilityChanged,
              {{"available", false}}, false);
    };
    if (outcome == AdOutcome::Fail) {
        adsdk::Later(0.0, [&s, &events, unavailable] {
            unavailable();
            RaiseFailure("rewarded_video_show_failed", events.showFailed,
                         {SHOW_FAILED, "The test video failed to play"});
            LoadRewarded(s);
        });
        return;
    }
    adsdk::Later(0.0, [&s, &events, unavailable, placement] {
        unavailable();
        Raise("rewarded_video_opened", events.opened);
        Raise("rewarded_video_started", events.started);
        Impression(s, "rewarded_video", placement);
    });
    TestAd ad;
    ad.kind = "Rewarded video";
    ad.duration = adsdk::Seconds("ads.mediation.rewarded_duration");
    ad.rewarded = true;
    ad.outcome = outcome;
    ad.onWatched = [&events, rewardFirst, placement, where] {
        adsdk::Later(0.0, [&events, rewardFirst, placement, where] {
            Raise("rewarded_video_ended", events.ended);
            if (rewardFirst) {
                Raise("rewarded_video_rewarded", events.rewarded, where, placement);
            }
        });
    };
    ad.onClosed = [&s, &events, rewardFirst, placement, where](bool watched) {
        adsdk::Later(0.0, [&s, &events, rewardFirst, placement, where, watched] {
            Raise("rewarded_video_closed", events.closed);
            // The other half of the test in onWatched: with reward_before_close on, the reward
            // went out there; off, it goes out here after the close, and only for a watched video.
            // So one of the two places pays, not both.
            if (watched && !rewardFirst) {
                Raise("rewarded_video_rewarded", events.rewarded, where, placement);
            }
            LoadRewarded(s);
        });
    };
    ad.onFailed = [&s, &events] {
        adsdk::Later(0.0, [&s, &events] {
            RaiseFailure("rewarded_video_show_failed", events.showFailed,
                         {SHOW_FAILED, "The test video stopped playing"});
            LoadRewarded(s);
        });
    };
    ad.onClicked = [&events] {
        adsdk::Later(0.0, [&events] { Raise("rewarded_video_clicked", events.clicked); });
    };
    TestAdScreen::Show(std::move(ad));
}

bool MediationSdk::IsInterstitialReady() {
    const MediationState& s = State();
    return s.initialized && s.interstitialReady;
}

void MediationSdk::LoadInterstitial() {
    MediationState& s = State();
    InterstitialEvents& events = s.events.interstitial;
    if (!s.initialized) {
        adsdk::Later(0.0, [&events] {
            RaiseFailure("interstitial_load_failed", events.loadFailed,
                         {NOT_INITIALIZED, "The SDK is not initialised"});
        });
        return;
    }
    // Returns without an event: the caller has had its ready event or will get the answer to the
    // load under way.
    if (s.interstitialReady || s.interstitialLoading) {
        return;
    }
    s.interstitialLoading = true;
    adsdk::Later(adsdk::Seconds("ads.mediation.interstitial_load_delay"), [&s, &events] {
        s.interstitialLoading = false;
        if (!adsdk::Fills(s.random, "ads.mediation.interstitial_fill")) {
            // No retry is queued, unlike for the rewarded video; the game has to ask again.
            RaiseFailure("interstitial_load_failed", events.loadFailed, {NO_FILL, "No fill"});
            return;
        }
        s.interstitialReady = true;
        Raise("interstitial_ready", events.ready);
    });
}

void MediationSdk::ShowInterstitial(const std::string& placement) {
    MediationState& s = State();
    InterstitialEvents& events = s.events.interstitial;
    if (const auto refusal = ShowRefusal(s, s.interstitialReady, "interstitial")) {
        adsdk::Later(0.0, [&events, error = *refusal] {
            RaiseFailure("interstitial_show_failed", events.showFailed, error);
        });
        return;
    }
    // Used up even if it then fails to play, and nothing reloads it here; the game calls
    // LoadInterstitial for the next.
    s.interstitialReady = false;
    const AdOutcome outcome = adsdk::Outcome("ads.mediation.interstitial_outcome");
    if (outcome == AdOutcome::Fail) {
        adsdk::Later(0.0, [&events] {
            RaiseFailure("interstitial_show_failed", events.showFailed,
                         {SHOW_FAILED, "The test interstitial failed to play"});
        });
        return;
    }
    adsdk::Later(0.0, [&s, &events, placement] {
        Raise("interstitial_opened", events.opened);
        Raise("interstitial_show_succeeded", events.showSucceeded);
        Impression(s, "interstitial", placement);
    });
    TestAd ad;
    ad.kind = "Interstitial";
    ad.duration = adsdk::Seconds("ads.mediation.interstitial_duration");
    ad.outcome = outcome;
    ad.onClosed = [&events](bool) {
        adsdk::Later(0.0, [&events] { Raise("interstitial_closed", events.closed); });
    };
    ad.onFailed = [&events] {
        adsdk::Later(0.0, [&events] {
            RaiseFailure("interstitial_show_failed", events.showFailed,
                         {SHOW_FAILED, "The test interstitial stopped playing"});
        });
    };
    ad.onClicked = [&events] {
        adsdk::Later(0.0, [&events] { Raise("interstitial_clicked", events.clicked); });
    };
    TestAdScreen::Show(std::move(ad));
}

void MediationSdk::LoadBanner(BannerSize size, BannerPosition position) {
    MediationState& s = State();
    BannerEvents& events = s.events.banner;
    if (!s.initialized) {
        adsdk::Later(0.0, [&events] {
            RaiseFailure("banner_load_failed", events.loadFailed,
                         {NOT_INITIALIZED, "The SDK is not initialised"});
        });
        return;
    }
    // A request during a load is dropped, with its size and position. A loaded banner may be
    // loaded again, for example to change its place.
    if (s.banner == MediationState::Banner::Loading) {
        return;
    }
    s.banner = MediationState::Banner::Loading;
    s.bannerSize = size;
    s.bannerPosition = position;
    adsdk::Later(adsdk::Seconds("ads.mediation.banner_load_delay"), [&s, &events] {
        if (!adsdk::Fills(s.random, "ads.mediation.banner_fill")) {
            s.banner = MediationState::Banner::None;
            RaiseFailure("banner_load_failed", events.loadFailed, {NO_FILL, "No fill"});
            return;
        }
        s.banner = MediationState::Banner::Loaded;
        // Set before the event: a subscriber that calls DisplayBanner from it shows the strip and
        // takes the impression, and the ShowStrip below then adds no second one.
        s.bannerImpressionDue = true;
        Raise("banner_loaded", events.loaded);
        // Looked at when the answer arrives, so a hide made during the load keeps the strip away
        // until DisplayBanner.
        if (!s.bannerHidden) {
            ShowStrip(s);
        }
    });
}

void MediationSdk::DisplayBanner() {
    MediationState& s = State();
    // Cleared even when nothing is loaded: a load that finishes later then shows its strip by
    // itself.
    s.bannerHidden = false;
    if (s.banner == MediationState::Banner::Loaded) {
        ShowStrip(s);
    }
}

void MediationSdk::HideBanner() {
    // The banner stays loaded, so DisplayBanner can bring it back without a new load.
    State().bannerHidden = true;
    TestAdScreen::HideBanner();
}

void MediationSdk::OnApplicationPause(bool paused) {
    // A video in the background stands still, as it does on a phone.
    TestAdScreen::SetHeld(paused);
}

// Does not need Init, so the game can subscribe first and miss none of the events. The reference
// leads into the shared state.
MediationEvents& MediationSdk::Events() {
    return State().events;
}

}  // namespace engine
