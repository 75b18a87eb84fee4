// The simulated app-open ad SDK: loading with and without fill, what a show raises, an ad
// shown only once, and the test-device note.

#include "engine/services/ads/AppOpenSdk.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AdSdkFixture.h"
#include "engine/services/Device.h"

namespace {

using engine::AppOpenAd;
using engine::LogLevel;
using Names = std::vector<std::string>;

// Drives the app-open ad SDK on the fixture's clock and checks its answers in two ways: through
// listeners on the ad object and through the events the fixture records. A test loads an ad, lets
// enough time pass for the callback to store the result in the fixture's fields, then shows that
// ad and runs the clock past the end. The settings are changed before the load or show they should
// affect, and nothing is expected to be raised inside the call to show.
class AppOpenSdkTest : public adsdktest::AdSdkFixture {
  protected:
    // Loads an ad and waits for the answer.
    void LoadOne() {
        AppOpenAd::Load(
            "unit-1", engine::ScreenOrientation::Portrait, engine::AdRequest{},
            [this](std::shared_ptr<AppOpenAd> loaded, std::optional<engine::AdError> failure) {
                ad = std::move(loaded);
                error = std::move(failure);
                ++answers;
            });
        // The first test places the answer between 0.9 and 1.1 seconds after the call, so this run
        // is just long enough for the callback to have filled the fields below.
        RunFor(1.1);
    }

    std::shared_ptr<AppOpenAd> ad;
    std::optional<engine::AdError> error;
    int answers = 0;
};

TEST_F(AppOpenSdkTest, ALoadAnswersAfterItsDelayWithTheAdOrNoFill) {
    AppOpenAd::Load("unit-1", engine::ScreenOrientation::Portrait, engine::AdRequest{},
                    [this](std::shared_ptr<AppOpenAd> loaded, std::optional<engine::AdError>) {
                        ad = std::move(loaded);
                        ++answers;
                    });
    RunFor(0.9);
    EXPECT_EQ(answers, 0);
    RunFor(0.2);
    ASSERT_NE(ad, nullptr);
    EXPECT_EQ(ad->adUnitId(), "unit-1");
    EXPECT_TRUE(Logged(LogLevel::Info, "app-open ad SDK runs in test mode"));

    // The new share applies to the next load. Its callback moves an empty pointer into `ad`, so
    // the ad from the first load must be gone afterwards.
    Set("ads.app_open.fill", 0.0);
    LoadOne();
    EXPECT_EQ(ad, nullptr);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->GetMessage(), "No fill.");
    EXPECT_EQ(Events("app_open"), (Names{"ad_loaded", "ad_failed_to_load"}));
}

TEST_F(AppOpenSdkTest, AShownAdIsPresentedPaidAndDismissedOnce) {
    LoadOne();
    ASSERT_NE(ad, nullptr);
    Names heard;
    std::optional<engine::AdValue> paid;
    ad->onPresentedFullScreenContent.AddListener([&] { heard.push_back("presented"); });
    ad->onImpressionRecorded.AddListener([&] { heard.push_back("impression"); });
    ad->onPaidEvent.AddListener([&](const engine::AdValue& value) {
        heard.push_back("paid");
        paid = value;
    });
    ad->onDismissedFullScreenContent.AddListener([&] { heard.push_back("dismissed"); });
    ad->onFailedToPresentFullScreenContent.AddListener(
        [&](const engine::AdError& failure) { heard.push_back(failure.GetMessage()); });
    ad->Show();
    // The screen is up as soon as the call returns, but the listeners hear nothing until a later
    // frame.
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(engine::TestAdScreen::IsShowing());
    RunFor(2.9);
    EXPECT_EQ(heard, (Names{"presented", "impression", "paid"}));
    ASSERT_TRUE(paid.has_value());
    EXPECT_EQ(paid->currencyCode, "USD");
    EXPECT_EQ(paid->value, 6500);
    // 2.9 and 0.2 seconds bracket the end of the ad: still open at 2.9, dismissed by 3.1.
    RunFor(0.2);
    EXPECT_EQ(heard.back(), "dismissed");

    // The same object is shown again, so the refusal comes through the failure listener, one frame
    // later.
    ad->Show();
    Step();
    EXPECT_EQ(heard.back(), "The ad has already been shown.");
}

TEST_F(AppOpenSdkTest, AnAdThatFailsToPlayIsNeverPresented) {
    Set("ads.app_open.outcome", "fail");
    LoadOne();
    ASSERT_NE(ad, nullptr);
    ad->Show();
    RunFor(4.0);
    // A failing ad loads normally. The failure appears only on showing, and it replaces the
    // presented, impression, paid and dismissed events.
    EXPECT_EQ(Events("app_open"), (Names{"ad_loaded", "failed_to_present_full_screen_content"}));
    EXPECT_EQ(Event("failed_to_present_full_screen_content")["error"],
              "The test ad failed to play.");
}

TEST_F(AppOpenSdkTest, ItSaysWhenThisDeviceIsNoTestDevice) {
    // The list holds this device's own identifier, so the note must stay out of the log.
    engine::AppOpenSdk::SetRequestConfiguration({{engine::Device::UniqueIdentifier()}});
    LoadOne();
    EXPECT_FALSE(Logged(LogLevel::Info, "not among the test devices"));

    Restart();
    engine::AppOpenSdk::SetRequestConfiguration({{"someone-else"}});
    LoadOne();
    EXPECT_TRUE(Logged(LogLevel::Info, "not among the test devices"));
}

}  // namespace
