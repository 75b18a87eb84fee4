// The simulated ad-mediation SDK: what it raises for each outcome of a show, and when; fill,
// loading and test mode from the settings; the banner strip; impressions with and without
// revenue; a video standing still while the application is paused.

#include "engine/services/ads/MediationSdk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "AdSdkFixture.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace {

using engine::LogLevel;
using engine::MediationSdk;
using engine::TestAdScreen;
using Names = std::vector<std::string>;

// Runs the mediation SDK through initialising, loading, showing and closing, and compares the
// recorded events with exact lists. Time moves only when a test steps the clock, so pairs of runs
// such as 1.9 and 0.2 seconds pin an event between two moments. A mark taken before a show cuts
// off the earlier events. Settings are read as the SDK goes along, which lets a test change a
// delay, a fill share or the revenue between two requests.
class MediationSdkTest : public adsdktest::AdSdkFixture {
  protected:
    // The SDK up with a rewarded video loaded, and no second one coming during the test.
    void InitWithVideo() {
        // The automatic load takes about two seconds, so 2.1 is just enough. The delay is then
        // raised to 100 because the SDK loads the next video by itself after a show, and its
        // availability event would otherwise land in the lists the tests compare.
        MediationSdk::Init("test-key");
        RunFor(2.1);
        ASSERT_TRUE(MediationSdk::IsRewardedVideoAvailable());
        Set("ads.mediation.rewarded_load_delay", 100.0);
    }

    int TestModeLines() const {
        int n = 0;
        for (const auto& line : logs) {
            // Counts lines that contain the words anywhere, so the rest of the message may change
            // freely.
            n += line.message.find("test mode") != std::string::npos ? 1 : 0;
        }
        return n;
    }
};

TEST_F(MediationSdkTest, InitSaysTestModeOnceAndLoadsARewardedVideoOnItsOwn) {
    MediationSdk::Init("test-key");
    EXPECT_TRUE(MediationSdk::IsInitialized());
    RunFor(1.9);
    EXPECT_FALSE(MediationSdk::IsRewardedVideoAvailable());
    RunFor(0.2);
    EXPECT_TRUE(MediationSdk::IsRewardedVideoAvailable());
    EXPECT_EQ(Events("mediation"),
              (Names{"initialization_completed", "rewarded_video_availability_changed"}));
    EXPECT_EQ(Event("rewarded_video_availability_changed")["available"], true);

    // A second Init gives a warning and does not announce test mode again, so the count stays at
    // one.
    MediationSdk::Init("test-key");
    EXPECT_TRUE(Logged(LogLevel::Warning, "initialised already"));
    EXPECT_EQ(TestModeLines(), 1);
}

TEST_F(MediationSdkTest, AnEmptyAppKeyIsTakenWithAWarning) {
    MediationSdk::Init("");
    EXPECT_TRUE(MediationSdk::IsInitialized());
    EXPECT_TRUE(Logged(LogLevel::Warning, "without an app key"));
}

// One way a show can end. `name` becomes part of the test's name, so it must be made of letters
// and digits, and `outcome` is the text written to the setting. `events` is the full list expected
// from the show onwards, in order.
struct RewardedCase {
    const char* name;
    const char* outcome;
    bool rewardFirst;
    Names events;
};

class RewardedOutcomeTest : public MediationSdkTest,
                            public ::testing::WithParamInterface<RewardedCase> {};

// The availability change comes first because showing uses up the loaded video. A show that fails
// never gets as far as the other three.
const Names OPENING{"rewarded_video_availability_changed", "rewarded_video_opened",
                    "rewarded_video_started", "impression_succeeded"};

// Works on a copy, so the shared opening list stays the same for the other cases.
Names Opening(const Names& rest) {
    Names all = OPENING;
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
}

TEST_P(RewardedOutcomeTest, AShowEndsInTheEventsOfItsOutcomeNeverInsideTheCall) {
    Set("ads.mediation.rewarded_outcome", GetParam().outcome);
    Set("ads.mediation.reward_before_close", GetParam().rewardFirst);
    InitWithVideo();
    // Leaves out the events of initialising and loading, so the comparison starts with the show
    // itself.
    const size_t mark = Mark();
    MediationSdk::ShowRewardedVideo();
    // The state changes inside the call while the events wait: the video already counts as used,
    // yet nothing has been raised.
    EXPECT_FALSE(MediationSdk::IsRewardedVideoAvailable());
    EXPECT_TRUE(Events("mediation", mark).empty());
    // Longer than the five seconds a watched video runs, so every outcome has finished and the
    // screen must be free.
    RunFor(6.0);
    EXPECT_EQ(Events("mediation", mark), GetParam().events);
    EXPECT_FALSE(TestAdScreen::IsShowing());
}

// The two watched cases differ only in the order of reward and close, which the `rewardFirst`
// setting decides. Game code therefore can't rely on the reward having arrived when the close
// does.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, RewardedOutcomeTest,
    ::testing::Values(
        RewardedCase{
            "WatchedRewardFirst", "complete", true,
            Opening({"rewarded_video_ended", "rewarded_video_rewarded", "rewarded_video_closed"})},
        RewardedCase{
            "WatchedCloseFirst", "complete", false,
            Opening({"rewarded_video_ended", "rewarded_video_closed", "rewarded_video_rewarded"})},
        RewardedCase{"ClosedEarly", "close", true, Opening({"rewarded_video_closed"})},
        RewardedCase{"FailedToShow",
                     "fail",
                     true,
                     {"rewarded_video_availability_changed", "rewarded_video_show_failed"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(MediationSdkTest, AWatchedVideoPaysItsPlacementAtTheEndAndLoadsTheNext) {
    InitWithVideo();
    // Undoes the long delay from the helper before the show, since this test does want the next
    // video to arrive.
    Set("ads.mediation.rewarded_load_delay", 2.0);
    std::vector<std::string> placements;
    MediationSdk::Events().rewardedVideo.rewarded.AddListener(
        [&](const std::string& placement) { placements.push_back(placement); });
    MediationSdk::ShowRewardedVideo("Revive");
    // The video ends between 4.9 and 5.1 seconds, and the placement is paid then, not at the
    // start.
    RunFor(4.9);
    EXPECT_TRUE(placements.empty());
    EXPECT_TRUE(TestAdScreen::IsShowing());
    RunFor(0.2);
    EXPECT_EQ(placements, (Names{"Revive"}));
    // The next load begins only when this video is over. Had it begun with the show, its two
    // seconds would have passed long ago and a video would be ready here.
    EXPECT_FALSE(MediationSdk::IsRewardedVideoAvailable());
    RunFor(2.1);
    EXPECT_TRUE(MediationSdk::IsRewardedVideoAvailable());
}

TEST_F(MediationSdkTest, AShowWithNothingReadyFailsInALaterFrame) {
    std::vector<std::string> errors;
    MediationSdk::Events().rewardedVideo.showFailed.AddListener(
        [&](const engine::AdError& error) { errors.push_back(error.GetMessage()); });
    MediationSdk::Events().interstitial.showFailed.AddListener(
        [&](const engine::AdError& error) { errors.push_back(error.GetMessage()); });
    // The first show is asked for before Init and the second after it, so each gets its own
    // reason. The first keeps the reason it had when it was asked, although the SDK is up by the
    // time the answer is delivered.
    MediationSdk::ShowRewardedVideo();
    MediationSdk::Init("test-key");
    MediationSdk::ShowInterstitial();
    EXPECT_TRUE(errors.empty());
    Step();
    EXPECT_EQ(errors, (Names{"The SDK is not initialised", "No interstitial is ready to show"}));
    EXPECT_FALSE(TestAdScreen::IsShowing());
}

// A screen that asks for an interstitial in its own update and writes down the frame in
// which the SDK answers.
class InterstitialAsker : public engine::Component {
  public:
    // Minus one means "not yet". It also makes Update ask only once, because the frame number
    // replaces it on the first pass.
    std::int64_t askedIn = -1;
    std::int64_t answeredIn = -1;

    void Update() override {
        if (askedIn < 0) {
            askedIn = engine::Time::frameCount();
            MediationSdk::ShowInterstitial();
        }
    }
};

TEST_F(MediationSdkTest, AnAnswerNeverArrivesInTheFrameThatAskedForIt) {
    // Made before the SDK's first task, so it updates before the task queue in each frame.
    auto* asker = engine::GameObject::Create("Asker")->AddComponent<InterstitialAsker>();
    MediationSdk::Init("test-key");
    MediationSdk::Events().interstitial.showFailed.AddListener(
        [asker](const engine::AdError&) { asker->answeredIn = engine::Time::frameCount(); });
    // One frame to ask and one to be answered, with a third to spare. The exact comparison below
    // catches an answer that comes too early as well as one that comes late.
    Step(3);
    ASSERT_GE(asker->askedIn, 0);
    EXPECT_EQ(asker->answeredIn, asker->askedIn + 1);
}

TEST_F(MediationSdkTest, AnInterstitialLoadsWhenAskedAndShowsOnce) {
    // Keeps the automatic rewarded video from filling. It would arrive two seconds after Init,
    // while the interstitial is on screen, and put its availability event into the exact list
    // below.
    Set("ads.mediation.rewarded_fill", 0.0);
    MediationSdk::LoadInterstitial();
    Step();
    EXPECT_EQ(Event("interstitial_load_failed")["error"], "The SDK is not initialised");
    MediationSdk::Init("test-key");
    MediationSdk::LoadInterstitial();
    // The interstitial is ready between 1.4 and 1.6 seconds after the request.
    RunFor(1.4);
    EXPECT_FALSE(MediationSdk::IsInterstitialReady());
    RunFor(0.2);
    EXPECT_TRUE(MediationSdk::IsInterstitialReady());
    const size_t mark = Mark();
    MediationSdk::ShowInterstitial();
    EXPECT_FALSE(MediationSdk::IsInterstitialReady());
    // The ad is still open after 2.9 seconds and closed by 3.1, so the closing event must be
    // missing from the first list and last in the second.
    RunFor(2.9);
    EXPECT_EQ(
        Events("mediation", mark),
        (Names{"interstitial_opened", "interstitial_show_succeeded", "impression_succeeded"}));
    RunFor(0.2);
    EXPECT_EQ(Events("mediation", mark).back(), "interstitial_closed");
}

// With a share of 0.5, 40 loads should fill about 20 times. The test accepts 11 to 29, wide enough
// for chance but narrow enough to notice a share treated as all or nothing.
TEST_F(MediationSdkTest, AFillShareFillsThatShareOfTheLoads) {
    MediationSdk::Init("test-key");
    Set("ads.mediation.interstitial_fill", 0.5);
    int filled = 0;
    MediationSdk::Events().interstitial.ready.AddListener([&] { ++filled; });
    for (int i = 0; i < 40; ++i) {
        MediationSdk::LoadInterstitial();
        RunFor(1.6);
        // A filled ad is shown and run to its close before the next round, so each load starts
        // with no ad waiting. The 3.1 seconds cover the whole interstitial.
        if (MediationSdk::IsInterstitialReady()) {
            MediationSdk::ShowInterstitial();
            RunFor(3.1);
        }
    }
    EXPECT_GT(filled, 10);
    EXPECT_LT(filled, 30);
}

TEST_F(MediationSdkTest, OutsideTestModeNothingFills) {
    Set("ads.test_mode", false);
    MediationSdk::Init("test-key");
    EXPECT_TRUE(Logged(LogLevel::Warning, "no ad will fill"));
    MediationSdk::LoadInterstitial();
    MediationSdk::LoadBanner(engine::BannerSize::Smart, engine::BannerPosition::Bottom);
    // Far longer than the load delays, so a missing ad means it was refused and not merely late.
    RunFor(20.0);
    EXPECT_FALSE(MediationSdk::IsRewardedVideoAvailable());
    EXPECT_FALSE(MediationSdk::IsInterstitialReady());
    EXPECT_EQ(Event("interstitial_load_failed")["error"], "No fill");
    EXPECT_EQ(Event("banner_load_failed")["error"], "No fill");
}

TEST_F(MediationSdkTest, ALoadedBannerShowsAtTheBottomUntilHidden) {
    MediationSdk::Init("test-key");
    MediationSdk::LoadBanner(engine::BannerSize::Smart, engine::BannerPosition::Bottom);
    // Brackets the banner's load delay between 0.25 and 0.35 seconds. It then appears without a
    // call to DisplayBanner.
    RunFor(0.25);
    EXPECT_FALSE(TestAdScreen::IsBannerShowing());
    RunFor(0.1);
    EXPECT_TRUE(TestAdScreen::IsBannerShowing());
    MediationSdk::HideBanner();
    EXPECT_FALSE(TestAdScreen::IsBannerShowing());
    MediationSdk::DisplayBanner();
    EXPECT_TRUE(TestAdScreen::IsBannerShowing());
    // Gives late events a chance to arrive. Hiding the banner and displaying it again must add
    // neither a second load nor a second impression.
    Step(2);
    EXPECT_EQ(Events("mediation"),
              (Names{"initialization_completed", "banner_loaded", "impression_succeeded"}));
    EXPECT_EQ(Event("impression_succeeded")["ad_unit"], "banner");
}

TEST_F(MediationSdkTest, ABannerHiddenWhileLoadingStaysHidden) {
    MediationSdk::Init("test-key");
    MediationSdk::LoadBanner(engine::BannerSize::Smart, engine::BannerPosition::Bottom);
    // The wish to hide is remembered through the load: the banner still reports that it loaded,
    // but it does not come up.
    MediationSdk::HideBanner();
    RunFor(1.0);
    EXPECT_FALSE(Event("banner_loaded").is_null());
    EXPECT_FALSE(TestAdScreen::IsBannerShowing());
}

TEST_F(MediationSdkTest, ImpressionsCarryTheRevenueUnlessItIsAbsent) {
    std::vector<std::optional<double>> revenues;
    MediationSdk::Events().impressionSucceeded.AddListener([&](const engine::ImpressionData& data) {
        EXPECT_EQ(data.adNetwork, "TestNetwork");
        revenues.push_back(data.revenue);
    });
    Set("ads.mediation.revenue_absent", 0.0);
    MediationSdk::Init("test-key");
    MediationSdk::LoadBanner(engine::BannerSize::Smart, engine::BannerPosition::Bottom);
    RunFor(0.5);
    // The second banner is loaded under the changed setting, so the two impressions differ only in
    // their revenue. Absent revenue must arrive as an empty optional, which a listener can tell
    // apart from an ad that earned 0.
    Set("ads.mediation.revenue_absent", 1.0);
    MediationSdk::LoadBanner(engine::BannerSize::Smart, engine::BannerPosition::Bottom);
    RunFor(0.5);
    ASSERT_EQ(revenues.size(), 2u);
    EXPECT_EQ(revenues[0], 0.0123);
    EXPECT_EQ(revenues[1], std::nullopt);
}

TEST_F(MediationSdkTest, AVideoStandsStillWhileTheApplicationIsPaused) {
    InitWithVideo();
    MediationSdk::ShowRewardedVideo();
    RunFor(2.0);
    MediationSdk::OnApplicationPause(true);
    // Only the time outside the pause counts. The video has played 2.0 seconds here, the ten
    // paused ones add nothing, 2.9 more bring it to 4.9, and the last 0.2 carry it past its end at
    // five.
    RunFor(10.0);
    EXPECT_TRUE(Event("rewarded_video_ended").is_null());
    MediationSdk::OnApplicationPause(false);
    RunFor(2.9);
    EXPECT_TRUE(Event("rewarded_video_ended").is_null());
    RunFor(0.2);
    EXPECT_FALSE(Event("rewarded_video_ended").is_null());
}

}  // namespace
