/*
 * Init gathers the networks from the direct children once and starts the banner routine; later
 * requests walk that list and test each entry before using it. A show request stops at the first
 * ready network, while banner requests and hiding run through the whole list. Interstitial pacing
 * rests on timerAdsFull: Update runs it down, ShowInterstitial tests and refills it, and
 * OnWatchAdsCompleted refills it again. Player level and remote thresholds come from two
 * singletons that must exist before the banner routine's level check, an interstitial request or a
 * completion report, since their lookups throw otherwise.
 */
#include "ads/AdsController.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "data/DataManager.h"
#include "data/FirebaseServiceController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/io/Preferences.h"
#include "engine/services/Analytics.h"
#include "foundation/startup/StartupEnd.h"

namespace {

// Looks the singleton up on each call, so no pointer to it is kept here between frames.
const DataManager& Data() {
    const DataManager* data = DataManager::Instance();
    if (data == nullptr) {
        throw std::runtime_error("the ad facade needs the DataManager of the first scene");
    }
    return *data;
}

const FirebaseServiceController& Remote() {
    const FirebaseServiceController* remote = FirebaseServiceController::Instance();
    if (remote == nullptr) {
        throw std::runtime_error(
            "the ad facade needs the FirebaseServiceController of the first scene");
    }
    return *remote;
}

// The reason is written only when there is no network; with a network it is ignored.
void TraceRequest(std::string_view op, const IAdsInterface* network, std::string_view reason = {}) {
    if (!engine::Trace::Enabled()) {
        return;
    }
    engine::Trace::Line fields{{"op", op}};
    if (network != nullptr) {
        fields["network"] = network->gameObject()->name();
    } else {
        fields["network"] = nullptr;
        fields["reason"] = reason;
    }
    engine::Trace::Write("ad", fields);
}

// Banner requests and hiding go to every network.
void TraceEveryNetwork(std::string_view op, const std::vector<engine::Ref<IAdsInterface>>& all) {
    if (!engine::Trace::Enabled()) {
        return;
    }
    engine::Trace::Line networks = engine::Trace::Line::array();
    for (const engine::Ref<IAdsInterface>& network : all) {
        if (network) {
            networks.push_back(network->gameObject()->name());
        }
    }
    engine::Trace::Write("ad", {{"op", op}, {"networks", networks}});
}

// HasInstance is tested first, so with no facade the answer is false and Instance is not called.
bool MediationReady() {
    return AdsController::HasInstance() && AdsController::Instance()->HasIronSourceInit;
}

}  // namespace

void AdsController::Init() {
    // Emptied first so that running Init again does not list a network twice.
    adsControllers.clear();
    for (const engine::Transform* child : transform().children()) {
        if (auto* network = child->gameObject()->GetComponent<IAdsInterface>()) {
            adsControllers.emplace_back(network);
        }
    }
    timerAdsFull = 0.0f;
    StartRoutine(DelayLoadBanner());
    StartupEnd::SetMediationReadyCheck(MediationReady);
}

void AdsController::OnDestroy() {
    // Without this the check would stay installed and keep answering false once the facade is
    // gone.
    StartupEnd::SetMediationReadyCheck(nullptr);
}

void AdsController::Update() {
    // The value is left to fall below zero, because ShowInterstitial only asks whether it is above
    // zero.
    timerAdsFull -= engine::Time::deltaTime();
}

engine::Routine AdsController::DelayLoadBanner() {
    co_await engine::WaitForSecondsRealtime(BANNER_RETRY_SECONDS);
    // Checked once, after the first wait and ahead of the loop, so a level below the threshold
    // ends the routine without a request.
    if (Data().Level() < Remote().GetBannerUnlock()) {
        engine::Log::Warning("DelayLoadBanner: false");
        co_return;
    }
    while (!HasBannerLoaded) {
        TraceEveryNetwork("ShowBanner", adsControllers);
        for (const engine::Ref<IAdsInterface>& network : adsControllers) {
            if (network) {
                network->ShowBanner();
            }
        }
        co_await engine::WaitForSecondsRealtime(BANNER_RETRY_SECONDS);
    }
}

bool AdsController::IsRewardVideoAdsReady() const {
    for (const engine::Ref<IAdsInterface>& network : adsControllers) {
        if (network && network->IsVideoRewardAdsReady()) {
            return true;
        }
    }
    return false;
}

void AdsController::ShowVideoReward(AdCallback onUserEarnedReward, AdCallback onAdClosed) {
    for (const engine::Ref<IAdsInterface>& ref : adsControllers) {
        IAdsInterface* network = ref.get();
        if (network != nullptr && network->IsVideoRewardAdsReady()) {
            TraceRequest("ShowVideoReward", network);
            // The callbacks are moved into this one call, so the loop must end here; a second
            // network would receive emptied ones.
            network->ShowVideoAds(std::move(onUserEarnedReward), std::move(onAdClosed));
            return;
        }
    }
    TraceRequest("ShowVideoReward", nullptr, "none ready");
}

void AdsController::ShowInterstitial(AdCallback onInterstitialAdsClosed) {
    const FirebaseServiceController& remote = Remote();
    // The gates run in the order level, cooldown, readiness, and the trace names the first that
    // refused.
    if (Data().Level() < remote.GetAdsFullUnlock()) {
        engine::Log::Warning("ShowInterstitial: false");
        TraceRequest("ShowInterstitial", nullptr, "level");
        return;
    }
    if (timerAdsFull > 0.0f) {
        TraceRequest("ShowInterstitial", nullptr, "cooldown");
        return;
    }
    for (const engine::Ref<IAdsInterface>& ref : adsControllers) {
        IAdsInterface* network = ref.get();
        if (network != nullptr && network->IsInterstitialAdsReady()) {
            // Refilled only when a network serves, so a request that found none ready can be
            // repeated at once. With a delay of 60, a show at game second 100 blocks until 160; a
            // completion reported at 115 moves that to 175.
            timerAdsFull = static_cast<float>(remote.GetAdsFullDelay());
            TraceRequest("ShowInterstitial", network);
            network->ShowInterstitial(std::move(onInterstitialAdsClosed));
            return;
        }
    }
    TraceRequest("ShowInterstitial", nullptr, "none ready");
}

void AdsController::HideBanner() {
    TraceEveryNetwork("HideBanner", adsControllers);
    for (const engine::Ref<IAdsInterface>& network : adsControllers) {
        if (network) {
            network->HideBanner();
        }
    }
}

// Testing from the top down lets each step check only its lower bound: 0 gives 1, 1 to 5 give 2, 6
// to 20 give 3, and 21 or more give 4.
int AdsController::AdUserTier(int totalVideoWatched) {
    if (totalVideoWatched > 20) {
        return 4;
    }
    if (totalVideoWatched >= 6) {
        return 3;
    }
    if (totalVideoWatched >= 1) {
        return 2;
    }
    return 1;
}

void AdsController::OnWatchAdsCompleted(std::string_view adsName, AdUnit adUnit) {
    const std::string level = Data().LevelLabel();
    if (adUnit == AdUnit::rewardVideo) {
        engine::Analytics::LogEvent("Ad_reward",
                                    {{"source", std::string(adsName)}, {"level", level}});
        // The tier is taken from the count including this video: a stored 5 becomes 6 and reports
        // tier3.
        const int total = engine::Preferences::GetInt(TOTAL_VIDEO_WATCHED, 0) + 1;
        engine::Preferences::SetInt(TOTAL_VIDEO_WATCHED, total);
        engine::Analytics::SetUserProperty("ad_user", "tier" + std::to_string(AdUserTier(total)));
    } else if (adUnit == AdUnit::interstitial) {
        engine::Analytics::LogEvent("Ad_full", {{"level", level}});
    }
    // Reached for every kind of ad, including those that log no event above.
    adsCloseTimestamp = engine::Time::time();
    timerAdsFull = static_cast<float>(Remote().GetAdsFullDelay());
}
