// The mediation network over the simulated mediation SDK: its start-up and what it tells the
// facade, the interstitial upkeep, the reward and close callbacks (and the held close),
// impressions to analytics, and letting go of the SDK when destroyed.

#include "ads/IronSourceAdsController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AdsFixture.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/services/ads/MediationSdk.h"

namespace {

using engine::MediationSdk;
using Json = nlohmann::ordered_json;
using Names = std::vector<std::string>;

// How many handlers listen to each of the SDK's events, in the order the adapter subscribes.
std::vector<int> ListenerCounts() {
    // There are 22 entries, which is the length the tests compare with. An event added here
    // changes that number too.
    const engine::MediationEvents& e = MediationSdk::Events();
    const auto& r = e.rewardedVideo;
    const auto& i = e.interstitial;
    const auto& b = e.banner;
    return {e.impressionSucceeded.listenerCount(),
            r.opened.listenerCount(),
            r.clicked.listenerCount(),
            r.closed.listenerCount(),
            r.availabilityChanged.listenerCount(),
            r.started.listenerCount(),
            r.ended.listenerCount(),
            r.rewarded.listenerCount(),
            r.showFailed.listenerCount(),
            i.ready.listenerCount(),
            i.loadFailed.listenerCount(),
            i.showSucceeded.listenerCount(),
            i.showFailed.listenerCount(),
            i.clicked.listenerCount(),
            i.opened.listenerCount(),
            i.closed.listenerCount(),
            b.loaded.listenerCount(),
            b.loadFailed.listenerCount(),
            b.clicked.listenerCount(),
            b.screenPresented.listenerCount(),
            b.screenDismissed.listenerCount(),
            b.leftApplication.listenerCount()};
}

class IronSourceAdsControllerTest : public adstest::AdsFixture {
  protected:
    void Start() {
        adapter = AddNetwork<IronSourceAdsController>("IronSourceAdsController");
        StartFacade();
    }

    // Up, with a rewarded video loaded.
    void StartWithVideo() {
        Start();
        // Covers the SDK's half-second start and the load of the first video.
        RunFor(2.6);
        ASSERT_TRUE(facade->IsRewardVideoAdsReady());
    }

    // Asks the facade for a video whose callbacks write down when they ran.
    void WatchVideo(bool withClose = true) {
        // Stays empty when no close is wanted, which is how a caller without a close callback
        // looks to the adapter.
        AdCallback close;
        if (withClose) {
            // Stamped with real time, the clock of the trace's rt field, so these moments can be
            // compared with the SDK's own events.
            close = [this] { heard.push_back({"close", realTime}); };
        }
        facade->ShowVideoReward(
            [this] {
                heard.push_back({"reward", realTime});
            },
            std::move(close));
    }

    Names HeardNames() const {
        Names names;
        for (const auto& [name, at] : heard) {
            names.push_back(name);
        }
        return names;
    }

    // Gives the real time of the first such event, or -1 when there was none.
    double SdkEventAt(const char* event) const {
        for (const auto& line : TraceOf("ad")) {
            if (line.value("event", "") == event) {
                return line["rt"].get<double>();
            }
        }
        return -1.0;
    }

    IronSourceAdsController* adapter = nullptr;
    std::vector<std::pair<std::string, double>> heard;
};

TEST_F(IronSourceAdsControllerTest, TheSdkStartsHalfASecondAfterTheAdapterFirstRuns) {
    Start();
    Step();  // the adapter's first frame
    const double started = realTime;
    EXPECT_FALSE(MediationSdk::IsInitialized());
    // The limit of 2 s keeps a start that does not happen from hanging the test; the assertion
    // after the loop then reports it. Inside the loop the SDK must not be up while the facade has
    // yet to hear of it.
    while (!facade->HasIronSourceInit && realTime < 2.0) {
        EXPECT_EQ(MediationSdk::IsInitialized(), false);
        Step();
    }
    ASSERT_TRUE(facade->HasIronSourceInit);
    // The small tolerance absorbs rounding in the summed frame times. The upper limit allows two
    // frames, since the wait can end on a frame boundary only.
    EXPECT_GE(realTime - started, 0.5 - 1e-6);
    EXPECT_LT(realTime - started, 0.5 + 2 * FRAME);
    // Every handler was subscribed, once, before the facade heard of it.
    EXPECT_EQ(ListenerCounts(), std::vector<int>(22, 1));
    EXPECT_EQ(adapter->appKey, "slidearena-android-test");
}

TEST_F(IronSourceAdsControllerTest, AFailingInterstitialIsAskedForEveryThirtySecondsOfGameClock) {
    Set("ads.mediation.interstitial_fill", 0.0);
    Start();
    // 100 s leaves room for requests at 30, 60 and 90 s; a fourth would fall at 120 s.
    RunFor(100.0);
    const auto failures = Lines("ad", "event", "interstitial_load_failed");
    ASSERT_EQ(failures.size(), 3u);
    // Asked once the clock passed 30 s; the answer takes the load's 1.5 s.
    EXPECT_NEAR(failures[0]["t"].get<double>(), 31.5, 0.05);
    EXPECT_NEAR(failures[1]["t"].get<double>(), 61.5, 0.05);
    EXPECT_NEAR(failures[2]["t"].get<double>(), 91.5, 0.05);
}

TEST_F(IronSourceAdsControllerTest, AnInterstitialReadyIsNotAskedForAgain) {
    Start();
    // The same stretch in which a failing interstitial is requested three times. Here the one that
    // loaded stays ready and no second load is reported.
    RunFor(100.0);
    EXPECT_EQ(Lines("ad", "event", "interstitial_ready").size(), 1u);
    EXPECT_TRUE(adapter->IsInterstitialAdsReady());
}

TEST_F(IronSourceAdsControllerTest, AnInterstitialCallsItsCloseCallback) {
    data->gameData.level = 2;
    Start();
    // The first request goes out at 30 s and its load takes 1.5 s, so the interstitial is ready at
    // about 31.5 s. Level 2 above gets it past the facade's level rule.
    RunFor(32.0);
    int closed = 0;
    facade->ShowInterstitial([&] { ++closed; });
    // The ad runs for about 3 s: no close after 2.9 s, and exactly one after 3.1 s.
    RunFor(2.9);
    EXPECT_EQ(closed, 0);
    RunFor(0.2);
    EXPECT_EQ(closed, 1);
}

TEST_F(IronSourceAdsControllerTest, AWatchedVideoCallsTheRewardThenTheClose) {
    StartWithVideo();
    WatchVideo();
    RunFor(6.0);
    EXPECT_EQ(HeardNames(), (Names{"reward", "close"}));
}

TEST_F(IronSourceAdsControllerTest, ACloseReportedBeforeItsRewardIsHeldUntilTheReward) {
    Set("ads.mediation.reward_before_close", false);
    StartWithVideo();
    WatchVideo();
    RunFor(6.0);
    // An event that was not traced gives -1, which would satisfy the order check below, so the
    // close is shown to exist first.
    ASSERT_GT(SdkEventAt("rewarded_video_closed"), 0.0);
    // The SDK said close first; the screens hear the reward first.
    EXPECT_LE(SdkEventAt("rewarded_video_closed"), SdkEventAt("rewarded_video_rewarded"));
    EXPECT_EQ(HeardNames(), (Names{"reward", "close"}));
    // Equal stamps mean that the held close is let go in the same frame as the reward, without
    // waiting out the grace period.
    EXPECT_EQ(heard[0].second, heard[1].second);
}

TEST_F(IronSourceAdsControllerTest, ACloseWithoutARewardArrivesAfterTheGracePeriod) {
    Set("ads.mediation.rewarded_outcome", "close");
    StartWithVideo();
    WatchVideo();
    RunFor(3.0);
    ASSERT_EQ(HeardNames(), (Names{"close"}));
    // Measured from the SDK's own close. With no reward to wait for, the callback comes once the
    // hold has run out, within two frames of it.
    const double late = heard[0].second - SdkEventAt("rewarded_video_closed");
    EXPECT_GE(late, IronSourceAdsController::HELD_CLOSE_SECONDS - 1e-6);
    EXPECT_LT(late, IronSourceAdsController::HELD_CLOSE_SECONDS + 2 * FRAME);
}

TEST_F(IronSourceAdsControllerTest, AVideoWithoutACloseCallbackOnlyPaysTheReward) {
    StartWithVideo();
    WatchVideo(false);
    RunFor(6.0);
    // The close still happens on the SDK's side; the adapter has to cope with there being no
    // callback for it.
    EXPECT_EQ(HeardNames(), (Names{"reward"}));
}

TEST_F(IronSourceAdsControllerTest, AVideoThatFailsToShowCallsNeitherCallback) {
    Set("ads.mediation.rewarded_outcome", "fail");
    StartWithVideo();
    WatchVideo();
    RunFor(3.0);
    // A video that did not play has earned no reward, and it is not reported as closed either.
    EXPECT_TRUE(heard.empty());
}

struct ImpressionCase {
    const char* name;
    double absent;
    // The revenue expected in the report.
    double value;
};

class ImpressionTest : public IronSourceAdsControllerTest,
                       public ::testing::WithParamInterface<ImpressionCase> {};

TEST_P(ImpressionTest, EachImpressionIsReportedWithItsRevenue) {
    Set("ads.mediation.revenue_absent", GetParam().absent);
    Start();
    // The facade's banner request at 5 s brings the first impression.
    RunFor(5.5);
    const auto reports = Lines("analytics", "event", "ad_impression");
    ASSERT_EQ(reports.size(), 1u);
    // Pairs in a fixed order, so the comparison covers the order as well as the values.
    Json expected = Json::array(
        {Json::array({"ad_platform", "ironSource"}), Json::array({"ad_source", "TestNetwork"}),
         Json::array({"ad_unit_name", "banner"}), Json::array({"ad_format", "Default"}),
         Json::array({"currency", "USD"}), Json::array({"value", GetParam().value})});
    EXPECT_EQ(reports[0]["params"], expected);
}

// An impression that comes without revenue is still reported, with a value of 0.0 in place of a
// missing parameter.
INSTANTIATE_TEST_SUITE_P(Revenue, ImpressionTest,
                         ::testing::Values(ImpressionCase{"WithRevenue", 0.0, 0.0123},
                                           ImpressionCase{"WithoutRevenue", 1.0, 0.0}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(IronSourceAdsControllerTest, ALoadedBannerEndsTheFacadesBannerLoop) {
    Start();
    // The request went out at 5 s and the banner is still loading at 5.1 s; by 5.4 s it is up and
    // the flag is set.
    RunFor(5.1);
    EXPECT_FALSE(facade->HasBannerLoaded);
    RunFor(0.3);
    EXPECT_TRUE(facade->HasBannerLoaded);
    EXPECT_TRUE(engine::TestAdScreen::IsBannerShowing());
    // 20 s would fit several more of the 5 s waits, so a single request shows that the loop has
    // ended.
    RunFor(20.0);
    EXPECT_EQ(Lines("ad", "op", "ShowBanner").size(), 1u);
}

TEST_F(IronSourceAdsControllerTest, PausingTheApplicationHoldsTheVideo) {
    StartWithVideo();
    WatchVideo();
    RunFor(1.0);
    world->ApplicationPause(true);
    // Far longer than the video needs, so hearing nothing means it stood still. It had run for 1
    // s, and the 4.5 s after the return are enough for the rest and the close.
    RunFor(10.0);
    EXPECT_TRUE(heard.empty());
    world->ApplicationPause(false);
    RunFor(4.5);
    EXPECT_EQ(HeardNames(), (Names{"reward", "close"}));
}

TEST_F(IronSourceAdsControllerTest, ADestroyedAdapterLetsGoOfEveryEvent) {
    Start();
    RunFor(1.0);
    // Checked while the adapter lives, so that the zeros at the end come from its destruction and
    // not from handlers that were missing all along.
    ASSERT_EQ(ListenerCounts(), std::vector<int>(22, 1));
    engine::Destroy(adapter->gameObject());
    Step();
    EXPECT_EQ(ListenerCounts(), std::vector<int>(22, 0));
}

}  // namespace
