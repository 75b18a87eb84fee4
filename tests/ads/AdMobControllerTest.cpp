// App-open ads over the simulated app-open SDK: the first ad of a launch, the resume rule
// (15 s, 0.15 s and 5 s), the handlers' log lines, and the network that has nothing for the
// facade.

#include "ads/AdMobController.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "AdsFixture.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace {

using engine::LogLevel;

class AdMobControllerTest : public adstest::AdsFixture {
  protected:
    void Start() {
        controller = AddNetwork<AdMobController>("AdMobController");
        StartFacade();
    }

    // Steps whole frames, so it stops on the given time or up to a frame after it. The game clock
    // has to be running: at time scale 0 the loop would not end.
    void RunUntil(double gameClock) {
        while (engine::Time::time() < gameClock) {
            Step();
        }
    }

    // No frame runs between the pause and the return, so the clocks stand still while the
    // application is away.
    void Resume() {
        world->ApplicationPause(true);
        world->ApplicationPause(false);
    }

    // Counts the warnings, which come from attempts that found no ad to show. An attempt that does
    // show one is counted by Shown instead.
    int Attempts() const { return CountLogs(LogLevel::Warning, "ShowAppOpenAds: false"); }
    int Shown() const { return CountLogs(LogLevel::Info, "Displayed app open ad"); }

    AdMobController* controller = nullptr;
};

TEST_F(AdMobControllerTest, TheFirstAdOfALaunchShowsAsSoonAsItHasLoaded) {
    Start();
    // 1.9 s and 2.1 s after the start lie on either side of the moment the first ad arrives.
    RunFor(1.9);
    EXPECT_EQ(controller->ad, nullptr);
    RunFor(0.2);
    EXPECT_NE(controller->ad, nullptr);
    Step(2);
    EXPECT_EQ(Shown(), 1);
    EXPECT_TRUE(controller->isShowingAd);
    EXPECT_TRUE(Logged(LogLevel::Info, "Recorded ad impression"));
    EXPECT_TRUE(Logged(LogLevel::Info, "Received paid event. (currency: USD, value: 6500"));
    // The launch's own attempt, at 0.15 s, fell under the 5-second rule.
    EXPECT_EQ(Attempts(), 0);

    // The ad closes within these 3 s, and at their end its replacement is still loading. That is
    // why the pointer is null here and set 1.1 s later.
    RunFor(3.0);
    EXPECT_TRUE(Logged(LogLevel::Info, "Closed app open ad"));
    EXPECT_FALSE(controller->isShowingAd);
    EXPECT_EQ(controller->ad, nullptr);
    RunFor(1.1);
    EXPECT_NE(controller->ad, nullptr);  // the next one, for the next return to the game
    EXPECT_EQ(Shown(), 1);
}

struct ResumeCase {
    const char* name;
    double resumeAt;
    std::optional<double> fullScreenAdAt;  // when the facade heard of a completed ad
    int attempts;
};

class ResumeRuleTest : public AdMobControllerTest,
                       public ::testing::WithParamInterface<ResumeCase> {};

// Nothing ever loads here, so every attempt is a warning.
TEST_P(ResumeRuleTest, AResumeTriesOnlyLateEnoughAndNotRightAfterAFullScreenAd) {
    Set("ads.app_open.fill", 0.0);
    Start();
    // Without a value the facade hears of no completed ad, which leaves the 15-second rule to
    // decide alone.
    if (GetParam().fullScreenAdAt) {
        RunUntil(*GetParam().fullScreenAdAt);
        facade->OnWatchAdsCompleted("X2", AdUnit::rewardVideo);
    }
    RunUntil(GetParam().resumeAt);
    Resume();
    RunFor(1.0);
    EXPECT_EQ(Attempts(), GetParam().attempts);
}

// The first two cases straddle the 15 s limit. In the other two the resume at 20.0 comes 4.5 s
// after the ad at 15.5, which is too soon, and 5.5 s after the ad at 14.5, which is late enough.
INSTANTIATE_TEST_SUITE_P(
    Resumes, ResumeRuleTest,
    ::testing::Values(ResumeCase{"InTheFirst15Seconds", 14.9, std::nullopt, 0},
                      ResumeCase{"After15Seconds", 15.1, std::nullopt, 1},
                      ResumeCase{"WithinFiveSecondsOfAFullScreenAd", 20.0, 15.5, 0},
                      ResumeCase{"FiveSecondsAfterAFullScreenAd", 20.0, 14.5, 1}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(AdMobControllerTest, AResumeWaitsForTheClockToMoveOnAndTwoResumesGiveOneAttempt) {
    Set("ads.app_open.fill", 0.0);
    Start();
    RunUntil(16.0);
    Resume();
    RunFor(0.1);
    // The second resume starts the 0.15 s wait again. 0.2 s after the first resume there is still
    // no attempt, and 0.2 s after the second there is exactly one, so the first wait was replaced
    // and not merely delayed.
    Resume();
    RunFor(0.1);
    EXPECT_EQ(Attempts(), 0);
    RunFor(0.1);
    EXPECT_EQ(Attempts(), 1);
    RunFor(2.0);
    EXPECT_EQ(Attempts(), 1);
    // With the clock stopped the attempt waits until 0.15 s of it have passed.
    engine::Time::SetTimeScale(0.0f);
    Resume();
    RunFor(3.0);
    EXPECT_EQ(Attempts(), 1);
    engine::Time::SetTimeScale(1.0f);
    RunFor(0.2);
    EXPECT_EQ(Attempts(), 2);
}

TEST_F(AdMobControllerTest, AFailedLoadIsLoggedAndLeavesEveryResumeWithoutAnAd) {
    Set("ads.app_open.fill", 0.0);
    Start();
    RunFor(2.5);
    EXPECT_TRUE(Logged(LogLevel::Info, "Failed to load the ad. (reason: No fill.)"));
    RunUntil(16.0);
    Resume();
    RunFor(1.0);
    // The resumes are 4 s apart, less than the 5 s rule, yet both try: an attempt that shows
    // nothing does not count as a full-screen ad.
    RunUntil(20.0);
    Resume();
    RunFor(1.0);
    EXPECT_EQ(Attempts(), 2);
    EXPECT_EQ(Shown(), 0);
}

TEST_F(AdMobControllerTest, AResumeShowsTheAdThatLoadedMeanwhile) {
    Start();
    RunUntil(16.0);
    // By 16 s the launch's ad has come and gone and its successor is loaded, so the resume brings
    // the count to two.
    ASSERT_NE(controller->ad, nullptr);
    Resume();
    RunFor(0.5);
    EXPECT_EQ(Shown(), 2);
}

TEST_F(AdMobControllerTest, AFailedPresentationIsLoggedAndLoadsTheNextAd) {
    Set("ads.app_open.outcome", "fail");
    Start();
    RunFor(2.2);
    EXPECT_TRUE(
        Logged(LogLevel::Info, "Failed to present the ad (reason: The test ad failed to play.)"));
    // A failed presentation drops the ad just as a close does, and the replacement is there 1.1 s
    // later.
    EXPECT_EQ(controller->ad, nullptr);
    EXPECT_EQ(Shown(), 0);
    RunFor(1.1);
    EXPECT_NE(controller->ad, nullptr);
}

TEST_F(AdMobControllerTest, ItHasNothingForTheFacade) {
    Start();
    // By 3 s the controller has shown an app-open ad of its own, and still it reports nothing
    // ready, not even an open ad.
    RunFor(3.0);
    EXPECT_FALSE(controller->IsVideoRewardAdsReady());
    EXPECT_FALSE(controller->IsInterstitialAdsReady());
    EXPECT_FALSE(controller->IsBannerReady());
    EXPECT_FALSE(controller->IsOpenAdReady());
    EXPECT_FALSE(controller->IsBannerShowwed());
    // One flag serves all three callbacks, so a reward or a close from either request would set
    // it.
    bool called = false;
    controller->ShowVideoAds([&] { called = true; }, [&] { called = true; });
    controller->ShowInterstitial([&] { called = true; });
    RunFor(1.0);
    EXPECT_FALSE(called);
    EXPECT_FALSE(facade->IsRewardVideoAdsReady());
}

}  // namespace
