// The ad facade: its networks and their fallback order, the interstitial rules (level and
// cooldown), rewarded videos without pacing, what a completed ad reports, the ad-user tiers
// and the banner loop.

#include "ads/AdsController.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "AdsFixture.h"
#include "engine/core/Time.h"
#include "engine/io/Preferences.h"

namespace {

using adstest::FakeNetwork;
using engine::LogLevel;
using Json = nlohmann::ordered_json;

class AdsControllerTest : public adstest::AdsFixture {
  protected:
    // The analytics lines of one event.
    std::vector<Json> Analytics(const char* event) const {
        return Lines("analytics", "event", event);
    }
    // The facade's own trace of its requests: a served one names its network, a refused one has a
    // null network and a reason.
    std::vector<Json> AdRequests(const char* op) const { return Lines("ad", "op", op); }
};

TEST_F(AdsControllerTest, ALevelOnePlayerNeverGetsAnInterstitialAndEachRequestSaysSo) {
    auto* network = AddNetwork<FakeNetwork>("Network");
    network->interstitialReady = true;
    StartFacade();
    facade->ShowInterstitial({});
    // 40 s outlasts the 30 s cooldown, so the second refusal comes from the level as well.
    RunFor(40.0);
    facade->ShowInterstitial({});
    EXPECT_EQ(network->Count("ShowInterstitial"), 0);
    EXPECT_EQ(CountLogs(LogLevel::Warning, "ShowInterstitial: false"), 2);
    const auto requests = AdRequests("ShowInterstitial");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[0]["network"].is_null());
    EXPECT_EQ(requests[0]["reason"], "level");
}

TEST_F(AdsControllerTest, AfterAnInterstitialTheNextWaitsOutTheCooldownSilently) {
    // Level 2 is enough to pass the level rule and leaves the cooldown as the thing under test.
    data->gameData.level = 2;
    auto* network = AddNetwork<FakeNetwork>("Network");
    network->interstitialReady = true;
    StartFacade();
    int closed = 0;
    facade->ShowInterstitial([&] { ++closed; });
    EXPECT_EQ(network->Count("ShowInterstitial"), 1);
    // The cooldown starts when the ad is shown, before anything has reported it as completed.
    EXPECT_FLOAT_EQ(facade->timerAdsFull, 30.0f);
    RunFor(3.0);
    // The match flow reports the close from its callback.
    network->interstitialClose();
    facade->OnWatchAdsCompleted("", AdUnit::interstitial);
    EXPECT_EQ(closed, 1);

    // The report 3 s after the show started the cooldown again. Counted from the show, 32.5 s
    // would have passed by now and the request would be served; counted from the report it is 29.5
    // s, and 0.6 s more crosses the 30.
    RunFor(29.5);
    facade->ShowInterstitial({});
    EXPECT_EQ(network->Count("ShowInterstitial"), 1);
    EXPECT_EQ(AdRequests("ShowInterstitial").back()["reason"], "cooldown");
    RunFor(0.6);
    facade->ShowInterstitial({});
    EXPECT_EQ(network->Count("ShowInterstitial"), 2);
    EXPECT_EQ(AdRequests("ShowInterstitial").back()["network"], "Network");
    // A refusal for the cooldown leaves its reason in the trace but no warning in the log, unlike
    // a refusal for the level.
    EXPECT_FALSE(Logged(LogLevel::Warning, "ShowInterstitial"));
}

TEST_F(AdsControllerTest, TheCooldownRunsOnGameTime) {
    data->gameData.level = 2;
    auto* network = AddNetwork<FakeNetwork>("Network");
    network->interstitialReady = true;
    StartFacade();
    // Reporting a completed ad starts the cooldown even though no network has shown one in this
    // test.
    facade->OnWatchAdsCompleted("", AdUnit::interstitial);
    engine::Time::SetTimeScale(0.0f);
    // 40 s pass with the game clock stopped and take nothing off the cooldown; it then needs its
    // full 30 s once the clock runs again.
    RunFor(40.0);
    facade->ShowInterstitial({});
    EXPECT_EQ(network->Count("ShowInterstitial"), 0);
    engine::Time::SetTimeScale(1.0f);
    RunFor(30.1);
    facade->ShowInterstitial({});
    EXPECT_EQ(network->Count("ShowInterstitial"), 1);
}

TEST_F(AdsControllerTest, ACompletedRewardedVideoAlsoHoldsOffInterstitials) {
    data->gameData.level = 2;
    auto* network = AddNetwork<FakeNetwork>("Network");
    network->interstitialReady = true;
    StartFacade();
    RunFor(7.0);
    facade->OnWatchAdsCompleted("X2", AdUnit::rewardVideo);
    EXPECT_FLOAT_EQ(facade->adsCloseTimestamp, engine::Time::time());
    // Without this bound the comparison above would also hold if both the stamp and the clock were
    // still at zero.
    EXPECT_GT(facade->adsCloseTimestamp, 6.9f);
    // 20 s is inside the 30 s that the rewarded video started, so the ready interstitial is held
    // back without a warning.
    RunFor(20.0);
    facade->ShowInterstitial({});
    EXPECT_EQ(network->Count("ShowInterstitial"), 0);
    EXPECT_FALSE(Logged(LogLevel::Warning, "ShowInterstitial"));
}

TEST_F(AdsControllerTest, TheFirstReadyNetworkServesAndTheOnesAfterItAreNotAsked) {
    data->gameData.level = 2;
    auto* first = AddNetwork<FakeNetwork>("First");
    auto* second = AddNetwork<FakeNetwork>("Second");
    auto* third = AddNetwork<FakeNetwork>("Third");
    // The first network keeps its default of nothing ready, so the walk has to pass it, and the
    // third is ready to show that the walk stops at the second.
    for (FakeNetwork* later : {second, third}) {
        later->rewardReady = true;
        later->interstitialReady = true;
    }
    StartFacade();
    EXPECT_TRUE(facade->IsRewardVideoAdsReady());
    int rewards = 0;
    facade->ShowVideoReward([&] { ++rewards; });
    facade->ShowInterstitial({});
    // The fake does not record readiness queries, so an empty list means the network was not told
    // to show anything. It may still have been asked whether it was ready.
    EXPECT_TRUE(first->calls.empty());
    EXPECT_EQ(second->calls, (std::vector<std::string>{"ShowVideoAds", "ShowInterstitial"}));
    EXPECT_TRUE(third->calls.empty());
    EXPECT_EQ(AdRequests("ShowVideoReward").back()["network"], "Second");
    // The facade hands the callbacks over unchanged and never calls them itself.
    EXPECT_EQ(rewards, 0);
    second->reward();
    EXPECT_EQ(rewards, 1);
    // The request gave no close callback, and the network received an empty one, not a substitute.
    EXPECT_FALSE(second->close);
}

TEST_F(AdsControllerTest, WithNoNetworkReadyNothingHappensAtAll) {
    data->gameData.level = 2;
    auto* network = AddNetwork<FakeNetwork>("Network");
    StartFacade();
    bool called = false;
    facade->ShowVideoReward([&] { called = true; }, [&] { called = true; });
    facade->ShowInterstitial([&] { called = true; });
    RunFor(2.0);
    EXPECT_FALSE(called);
    EXPECT_TRUE(network->calls.empty());
    // A request that no network serves must not start the cooldown, or the player would wait 30 s
    // for an ad that was not shown.
    EXPECT_LE(facade->timerAdsFull, 0.0f);
    EXPECT_FALSE(facade->IsRewardVideoAdsReady());
    EXPECT_EQ(AdRequests("ShowVideoReward").back()["reason"], "none ready");
    EXPECT_EQ(AdRequests("ShowInterstitial").back()["reason"], "none ready");
    // Having nothing ready is an ordinary outcome: it is traced with its reason and not logged as
    // a warning.
    EXPECT_EQ(CountLogs(LogLevel::Warning), 0);
}

TEST_F(AdsControllerTest, TheNetworksAreTheDirectChildrenInChildOrder) {
    auto* first = AddNetwork<FakeNetwork>("First");
    // Of the four objects made here two count. This one has no network component, and the one
    // called Deeper is a grandchild of the facade.
    engine::GameObject::Create("NotANetwork", facadeObject);
    auto* second = AddNetwork<FakeNetwork>("Second");
    engine::GameObject::Create("Deeper", first->gameObject())->AddComponent<FakeNetwork>();
    StartFacade();
    ASSERT_EQ(facade->adsControllers.size(), 2u);
    EXPECT_EQ(facade->adsControllers[0].get(), first);
    EXPECT_EQ(facade->adsControllers[1].get(), second);
    // Hiding the banner goes to both networks, without the stop at the first ready one that
    // showing a video has.
    facade->HideBanner();
    EXPECT_EQ(first->calls, (std::vector<std::string>{"HideBanner"}));
    EXPECT_EQ(second->calls, (std::vector<std::string>{"HideBanner"}));
}

TEST_F(AdsControllerTest, AFacadeWithoutNetworksServesNothing) {
    StartFacade();
    EXPECT_TRUE(facade->adsControllers.empty());
    EXPECT_FALSE(facade->IsRewardVideoAdsReady());
    // Empty callbacks are valid arguments, and with no networks the request still leaves a trace
    // line.
    facade->ShowVideoReward({}, {});
    facade->HideBanner();
    EXPECT_EQ(AdRequests("ShowVideoReward").back()["reason"], "none ready");
}

TEST_F(AdsControllerTest, AFailureInsideANetworkEndsTheWalkAndReachesTheCaller) {
    auto* broken = AddNetwork<FakeNetwork>("Broken");
    auto* next = AddNetwork<FakeNetwork>("Next");
    // Both networks are ready, so the second would serve the video if the facade went on after the
    // failure. The exception must come out of the facade instead, with its list of networks
    // intact.
    broken->rewardReady = true;
    broken->failOnShow = true;
    next->rewardReady = true;
    StartFacade();
    EXPECT_THROW(facade->ShowVideoReward({}), std::runtime_error);
    EXPECT_TRUE(next->calls.empty());
    EXPECT_EQ(facade->adsControllers.size(), 2u);
}

struct TierCase {
    // The stored total before the video; the tier belongs to the total after it, which is one
    // higher.
    int before;
    const char* tier;
};

class AdUserTierTest : public AdsControllerTest, public ::testing::WithParamInterface<TierCase> {};

TEST_P(AdUserTierTest, TheNewTotalOfRewardedVideosGivesTheTier) {
    // For 0 the key stays unwritten, as on a new installation, so that case also covers a missing
    // total.
    if (GetParam().before > 0) {
        engine::Preferences::SetInt(AdsController::TOTAL_VIDEO_WATCHED, GetParam().before);
    }
    StartFacade();
    facade->OnWatchAdsCompleted("Weapon", AdUnit::rewardVideo);
    EXPECT_EQ(engine::Preferences::GetInt(AdsController::TOTAL_VIDEO_WATCHED),
              GetParam().before + 1);
    const auto tiers = Lines("user_property", "name", "ad_user");
    // A single completed video sets the property once, whether or not the tier has changed.
    ASSERT_EQ(tiers.size(), 1u);
    EXPECT_EQ(tiers[0]["value"], GetParam().tier);
}

// The cases sit at the edges of the tiers. Totals of 1 and 5 give tier2, 6 and 20 give tier3, and
// 21 gives tier4.
INSTANTIATE_TEST_SUITE_P(Totals, AdUserTierTest,
                         ::testing::Values(TierCase{0, "tier2"}, TierCase{4, "tier2"},
                                           TierCase{5, "tier3"}, TierCase{19, "tier3"},
                                           TierCase{20, "tier4"}));

// Completing a video makes the total at least 1, so tier 1 is checked by calling the function
// directly. A negative total is treated like zero.
TEST_F(AdsControllerTest, NoVideoAtAllIsTierOne) {
    EXPECT_EQ(AdsController::AdUserTier(0), 1);
    EXPECT_EQ(AdsController::AdUserTier(-3), 1);
}

TEST_F(AdsControllerTest, CompletedAdsReportTheWinsCounterNotTheLevel) {
    // The two numbers differ so that lv7 can come from countExp alone.
    data->gameData.level = 3;
    data->gameData.countExp = 7;
    StartFacade();
    facade->OnWatchAdsCompleted("Revive", AdUnit::rewardVideo);
    facade->OnWatchAdsCompleted("", AdUnit::interstitial);
    const auto reward = Analytics("Ad_reward");
    ASSERT_EQ(reward.size(), 1u);
    // The parameters are an array of pairs, so their order is part of what is compared. The
    // interstitial's event carries no source.
    EXPECT_EQ(reward[0]["params"], Json::parse(R"([["source", "Revive"], ["level", "lv7"]])"));
    const auto full = Analytics("Ad_full");
    ASSERT_EQ(full.size(), 1u);
    EXPECT_EQ(full[0]["params"], Json::parse(R"([["level", "lv7"]])"));
}

TEST_F(AdsControllerTest, OtherKindsOnlyRestartTheCooldownAndStampTheTime) {
    StartFacade();
    RunFor(2.0);
    // A banner stands for the kinds that are neither a rewarded video nor an interstitial: no
    // analytics event, but the same 30 s and the same time stamp.
    facade->OnWatchAdsCompleted("", AdUnit::banner);
    EXPECT_TRUE(TraceOf("analytics").empty());
    EXPECT_FLOAT_EQ(facade->timerAdsFull, 30.0f);
    EXPECT_FLOAT_EQ(facade->adsCloseTimestamp, engine::Time::time());
}

TEST_F(AdsControllerTest, TheBannerIsAskedForEveryFiveSecondsUntilOneHasLoaded) {
    auto* network = AddNetwork<FakeNetwork>("Network");
    StartFacade();
    // The loop waits before it asks, so the first request comes at 5 s and the second at 10 s.
    RunFor(4.9);
    EXPECT_EQ(network->Count("ShowBanner"), 0);
    RunFor(0.2);
    EXPECT_EQ(network->Count("ShowBanner"), 1);
    RunFor(5.0);
    EXPECT_EQ(network->Count("ShowBanner"), 2);
    // Loaded during the wait: the loop ends without asking again.
    RunFor(2.0);
    // Set by hand, since the fake network does not report a loaded banner. It is now about 12 s,
    // between the second request and the one due at 15 s.
    facade->HasBannerLoaded = true;
    RunFor(20.0);
    EXPECT_EQ(network->Count("ShowBanner"), 2);
    EXPECT_EQ(AdRequests("ShowBanner").size(), 2u);
    EXPECT_EQ(AdRequests("ShowBanner")[0]["networks"], Json::parse(R"(["Network"])"));
}

TEST_F(AdsControllerTest, TheBannerLoopWaitsInRealTime) {
    auto* network = AddNetwork<FakeNetwork>("Network");
    StartFacade();
    engine::Time::SetTimeScale(0.0f);
    // The game clock stands still here, so a wait on game time would not have ended.
    RunFor(5.1);
    EXPECT_EQ(network->Count("ShowBanner"), 1);
}

TEST_F(AdsControllerTest, BelowTheBannerLevelTheBannerIsNeverAskedFor) {
    // Remote values are strings, even for a number. The player's starting level is below this 3.
    Set("remote_config.values", {{"banner_unlock", "3"}});
    auto* network = AddNetwork<FakeNetwork>("Network");
    StartFacade();
    RunFor(6.0);
    // With the remote values in place, the refusal rests on the configured level and not on a
    // fetch that has yet to finish.
    ASSERT_TRUE(remote->hasCompleteInitFirebase);
    EXPECT_EQ(CountLogs(LogLevel::Warning, "DelayLoadBanner: false"), 1);
    // Reaching the level later in the run changes nothing until the next launch.
    data->gameData.level = 5;
    // At level 5 a repeated check would pass within these 20 s. Neither a request nor a second
    // warning follows, so the loop ended at its first refusal.
    RunFor(20.0);
    EXPECT_EQ(network->Count("ShowBanner"), 0);
    EXPECT_EQ(CountLogs(LogLevel::Warning, "DelayLoadBanner: false"), 1);
}

}  // namespace
