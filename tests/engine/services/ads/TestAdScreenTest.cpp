// The test ad on screen: who answers it (a simulated viewer, a person with the close button,
// a script step), a rewarded one paying only when watched to the end, and the settings'
// checks.

#include "engine/services/ads/TestAdScreen.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "AdSdkFixture.h"
#include "engine/core/GameObject.h"
#include "engine/script/Script.h"
#include "engine/services/ads/AdScript.h"
#include "engine/services/ads/MediationSdk.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiScript.h"

namespace {

using engine::LogLevel;
using engine::MediationSdk;
using engine::TestAdScreen;
using Names = std::vector<std::string>;

// Puts a rewarded video or an interstitial on the test ad screen and answers it by a tap, a script
// step or no one at all, then checks which mediation events follow. Taps and script steps act on
// the screen first, and the SDK's events come in a later frame, which is why the tests step once
// or twice before looking. The last group needs no ad: it breaks one setting at a time and expects
// the settings check to name it.
constexpr const char* CLOSE_BUTTON = "TestAds/FullScreenAd/Close";

class TestAdScreenTest : public adsdktest::AdSdkFixture {
  protected:
    // Taps go through the event system, and the scripts below use the "ad" step, so both have to
    // be in place before a test body runs.
    TestAdScreenTest() {
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        engine::RegisterAdScriptStep();
    }

    // A rewarded test video on screen, as the mediation SDK shows one.
    void ShowVideo() {
        MediationSdk::Init("test-key");
        RunFor(2.1);
        // Taken after loading and before the show, so Heard looks only at what this video caused.
        mark = Mark();
        MediationSdk::ShowRewardedVideo();
    }

    // One frame in which a person taps `target`.
    void Tap(const std::string& target) {
        StepFeeding([&target] { engine::ClickUiObject(target); });
    }

    // Runs every step of `steps` now, before the next frame.
    void RunScript(const nlohmann::json& steps) {
        engine::Script script = engine::Script::Parse(steps, "test script");
        engine::ScriptContext context{*world, Pump()};
        // The first argument is the script's time. A huge value makes steps due whatever their
        // "at" says.
        script.RunDue(1e9, context);
    }

    // Looks for the event anywhere after the mark and says nothing about order.
    bool Heard(const char* event) const {
        const auto events = Events("mediation", mark);
        return std::find(events.begin(), events.end(), event) != events.end();
    }

    size_t mark = 0;
};

TEST_F(TestAdScreenTest, APersonClosingEarlyGetsNoRewardAndTheAdWaitsForThem) {
    // The viewer is chosen before the ad goes up. With a person as viewer the ad does not close by
    // itself.
    TestAdScreen::SetViewer(engine::AdViewer::Person);
    ShowVideo();
    RunFor(1.0);
    Tap(CLOSE_BUTTON);
    Step();
    EXPECT_FALSE(TestAdScreen::IsShowing());
    EXPECT_TRUE(Heard("rewarded_video_closed"));
    EXPECT_FALSE(Heard("rewarded_video_rewarded"));
}

TEST_F(TestAdScreenTest, APersonWhoWatchedToTheEndIsRewardedAndClosesWhenTheyLike) {
    TestAdScreen::SetViewer(engine::AdViewer::Person);
    ShowVideo();
    // Three seconds past the end of the five-second video. The reward has been paid at the end,
    // yet the ad stays up until the button is tapped.
    RunFor(8.0);
    EXPECT_TRUE(TestAdScreen::IsShowing());
    EXPECT_TRUE(Heard("rewarded_video_rewarded"));
    EXPECT_FALSE(Heard("rewarded_video_closed"));
    Tap(CLOSE_BUTTON);
    Step();
    EXPECT_TRUE(Heard("rewarded_video_closed"));
}

TEST_F(TestAdScreenTest, TappingTheAdItselfIsAClick) {
    TestAdScreen::SetViewer(engine::AdViewer::Person);
    ShowVideo();
    Step();
    // The target is the ad object itself and not its Close child, so the tap counts as a click and
    // leaves the ad open.
    Tap("TestAds/FullScreenAd");
    Step();
    EXPECT_TRUE(Heard("rewarded_video_clicked"));
    EXPECT_TRUE(TestAdScreen::IsShowing());
}

// `answer` is both the word in the script step and the name of the test. `events` are those
// expected after the answer.
struct ScriptCase {
    const char* answer;
    Names events;
};

class AdScriptStepTest : public TestAdScreenTest,
                         public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(AdScriptStepTest, AnswersTheAdOnScreenAtOnce) {
    ShowVideo();
    RunFor(1.0);
    // The video has already opened and started, so this mark leaves only the events the answer
    // causes. Even "fail" is given to an open ad here.
    const size_t afterOpening = Mark();
    RunScript({{{"at", 0.0}, {"do", "ad"}, {"answer", GetParam().answer}}});
    // The screen is cleared within the script step, before another frame has run. The events need
    // the frames that follow.
    EXPECT_FALSE(TestAdScreen::IsShowing());
    Step(2);
    EXPECT_EQ(Events("mediation", afterOpening), GetParam().events);
}

INSTANTIATE_TEST_SUITE_P(Answers, AdScriptStepTest,
                         ::testing::Values(ScriptCase{"complete",
                                                      {"rewarded_video_ended",
                                                       "rewarded_video_rewarded",
                                                       "rewarded_video_closed"}},
                                           ScriptCase{"close", {"rewarded_video_closed"}},
                                           ScriptCase{"fail", {"rewarded_video_show_failed"}}),
                         [](const auto& test) { return std::string(test.param.answer); });

TEST_F(TestAdScreenTest, AScriptStepWithNoAdOnScreenFailsAndABadAnswerIsRefused) {
    // The two mistakes are caught at different times. A step with no ad to answer is only logged
    // when it runs, while an unknown answer makes parsing throw, with the field and the script's
    // name in the message.
    RunScript({{{"at", 0.0}, {"do", "ad"}, {"answer", "complete"}}});
    EXPECT_TRUE(Logged(LogLevel::Error, "no test ad is on screen"));
    try {
        (void)engine::Script::Parse({{{"at", 0.0}, {"do", "ad"}, {"answer", "maybe"}}}, "s.json");
        FAIL() << "a bad answer was taken";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("answer"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("s.json"), std::string::npos) << e.what();
    }
}

TEST_F(TestAdScreenTest, ASecondFullScreenAdIsRefusedWhileOneIsUp) {
    ShowVideo();
    // Asking the screen directly throws, but the same clash through the SDK comes back as a
    // show-failed event, so game code needs no exception handling for it.
    EXPECT_THROW(TestAdScreen::Show(engine::TestAd{}), std::logic_error);
    MediationSdk::LoadInterstitial();
    // Enough for the interstitial's 1.5 seconds of loading, and well inside the five seconds of
    // the video, which is therefore still up.
    RunFor(1.6);
    MediationSdk::ShowInterstitial();
    Step();
    EXPECT_EQ(Event("interstitial_show_failed", mark)["error"],
              "Another full-screen ad is on screen");
}

struct BadSetting {
    const char* key;
    nlohmann::json value;
};

class AdSettingsCheckTest : public adsdktest::AdSdkFixture,
                            public ::testing::WithParamInterface<BadSetting> {};

TEST_P(AdSettingsCheckTest, AValueOutOfItsRangeIsAnErrorNamingTheKey) {
    // The untouched settings must pass first. Otherwise an error from some other key could be
    // mistaken for the one the test sets.
    engine::CheckAdSdkSettings();
    Set(GetParam().key, GetParam().value);
    try {
        engine::CheckAdSdkSettings();
        FAIL() << GetParam().key << " was taken";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().key), std::string::npos) << e.what();
    }
}

// The cases cover different kinds of check: a word that is not an outcome, a share above 1 such as
// 1.5, and a delay or an amount below zero.
INSTANTIATE_TEST_SUITE_P(Settings, AdSettingsCheckTest,
                         ::testing::Values(BadSetting{"ads.mediation.rewarded_outcome", "skip"},
                                           BadSetting{"ads.app_open.outcome", ""},
                                           BadSetting{"ads.mediation.banner_fill", 1.5},
                                           BadSetting{"ads.app_open.load_delay", -1.0},
                                           BadSetting{"ads.app_open.paid_value", -5}));

}  // namespace
