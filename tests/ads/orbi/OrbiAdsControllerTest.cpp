// The in-house network on what the device keeps: the start-up's first steps, the look-ups,
// readiness, the choice of an ad and its reports. The campaign server's side is in
// OrbiServerTest.cpp.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "OrbiFixture.h"
#include "ads/orbi/OrbiInterstitialAds.h"
#include "ads/orbi/OrbiVideoAds.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/services/Attribution.h"
#include "engine/services/Device.h"

namespace {

using orbitest::Campaign;
using orbitest::Collection;
using orbitest::Element;

// Adds nothing to the fixture; TEST_F takes its suite name from a class, and this one gives these
// tests a name of their own.
class OrbiAdsControllerTest : public orbitest::OrbiFixture {};

TEST_F(OrbiAdsControllerTest, StartUpComplainsOfMissingKeysThenOffersTheKeptListAfterFourSeconds) {
    // Both settings are emptied before the controller exists, because the complaints are expected
    // after its very first frame.
    engine::Settings::Set("crosspromo.app_key", "");
    engine::Settings::Set("crosspromo.package_name", "");
    Keep(Collection({Campaign("c1", 1, {Element("5", "land.png")})}));
    PutMedia("land.png");
    MakeController();
    Step();
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "App key is null. Assign to Inspector!!!"));
    EXPECT_TRUE(
        Logged(engine::LogLevel::Error, "Android package name is null. Assign to Inspector!!!"));

    // The two runs bracket the start delay: at about 3.9 s the kept list is still unread, and 0.2
    // s later it is loaded. Until then campaigns is an unset optional, and look-ups return an
    // empty list instead of failing.
    RunFor(3.9);
    EXPECT_FALSE(controller->campaigns.has_value());
    EXPECT_TRUE(controller->GetAdsElementWithType("5").empty());
    EXPECT_FALSE(controller->IsInterstitialAdsReady());

    RunFor(0.2);
    EXPECT_EQ(controller->dataPath, (dataDir / "ads_inhouse_data.dat").string());
    EXPECT_EQ(controller->GetAdsElementWithType("5").size(), 1u);
    EXPECT_TRUE(controller->IsInterstitialAdsReady());
    // No server address: nothing is asked, and the start-up is over.
    EXPECT_TRUE(controller->IsStartUpDone());
    EXPECT_TRUE(TraceOf("http").empty());
}

TEST_F(OrbiAdsControllerTest, TheLookUpOffersOnlyElementsOfTheTypeWhoseMediaAreOnTheDevice) {
    // Each entry tests one way to be left out: icon.png has another type, not-here.png has no
    // file, and the last has no name. An empty name joined to the data directory gives the
    // directory itself, which exists, so a bare existence check would let it through. A campaign
    // without elements sits in the middle to show that the search carries on past it.
    Keep(Collection({Campaign("c1", 1,
                              {Element("4", "a.png"), Element("1", "icon.png"),
                               Element("4", "not-here.png"), Element("4", "")}),
                     Campaign("c2", 1, {}), Campaign("c3", 9, {Element("4", "b.png")})}));
    PutMedia("a.png");
    PutMedia("icon.png");
    PutMedia("b.png");
    MakeController();
    RunToCacheLoad();

    const std::vector<AdsElement> found = controller->GetAdsElementWithType("4");
    ASSERT_EQ(found.size(), 2u);
    // The kept elements have empty targetUrl, pknId and id; the look-up fills these in from the
    // campaign that owns the element. Views and reports can then work from the element alone.
    EXPECT_EQ(found[0], (AdsElement{"4", "", "a.png", "https://store.example/c1", "pkn.c1", "c1"}));
    EXPECT_EQ(found[1], (AdsElement{"4", "", "b.png", "https://store.example/c3", "pkn.c3", "c3"}));
    EXPECT_EQ(controller->GetAdsElementWithType("1").size(), 1u);
    // Types are compared as text, so "04" does not match "4" as it would if they were read as
    // numbers.
    EXPECT_TRUE(controller->GetAdsElementWithType("04").empty());
    EXPECT_TRUE(controller->GetAdsElementWithType("7").empty());
}

TEST_F(OrbiAdsControllerTest, ReadinessNeedsOfferedMediaOfTheFormatAndANetwork) {
    // Both formats are listed but just the video has its file, which separates being listed from
    // being ready.
    Keep(Collection({Campaign("c1", 1, {Element("6", "v.mp4"), Element("4", "i.png")})}));
    PutMedia("v.mp4");
    MakeController();
    RunToCacheLoad();
    EXPECT_TRUE(controller->IsVideoRewardAdsReady());
    EXPECT_FALSE(controller->IsInterstitialAdsReady());  // its picture is not on the device
    EXPECT_FALSE(controller->IsBannerReady());
    EXPECT_FALSE(controller->IsOpenAdReady());

    // The setting is changed after the start-up and takes effect at the next call, so the network
    // state is not remembered from the load.
    for (const char* network : {"carrier", "lan"}) {
        engine::Settings::Set("device.network", network);
        EXPECT_FALSE(controller->IsOffline()) << network;
        EXPECT_TRUE(controller->IsVideoRewardAdsReady()) << network;
    }
    engine::Settings::Set("device.network", "offline");
    EXPECT_TRUE(controller->IsOffline());
    EXPECT_FALSE(controller->IsVideoRewardAdsReady());
    // The media stay offered to the views; only readiness hears of the network.
    EXPECT_EQ(controller->GetAdsElementWithType("6").size(), 1u);
}

TEST_F(OrbiAdsControllerTest, ADamagedKeptListIsAnErrorAndNothingIsOffered) {
    // The explicit length of 9 is needed because the content begins with a NUL, which would
    // otherwise end the string at once and leave an empty file.
    PutMedia("ads_inhouse_data.dat", std::string("\x00\x01garbage", 9));
    PutMedia("i.png");
    MakeController();
    RunToCacheLoad();
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "ads_inhouse_data.dat: "));
    // After a failed read campaigns is set but its result is not. The load thus counts as done,
    // which RunToCacheLoad also relies on when it checks campaigns.
    ASSERT_TRUE(controller->campaigns.has_value());
    EXPECT_FALSE(controller->campaigns->result.has_value());
    EXPECT_FALSE(controller->IsInterstitialAdsReady());
}

TEST_F(OrbiAdsControllerTest, ThreeInterstitialsAreDrawnAboutAThirdEachAndTheFormatPicksTheView) {
    // Types "4" and "5" are both interstitials and share one draw, so the campaign with the
    // landscape picture should get the same share as the other two.
    Keep(Collection({Campaign("c1", 1, {Element("4", "v1.png")}),
                     Campaign("c2", 1, {Element("5", "l2.png")}),
                     Campaign("c3", 1, {Element("4", "v3.png")})}));
    for (const char* name : {"v1.png", "l2.png", "v3.png"}) {
        PutMedia(name);
    }
    MakeController();
    RunToCacheLoad();

    constexpr int DRAWS = 600;
    std::map<std::string, int> drawn;
    for (int i = 0; i < DRAWS; ++i) {
        controller->ShowInterstitial({});
        // ShowInterstitial leaves its choice in adsData, so reading the id straight after the call
        // tells which campaign was drawn.
        ++drawn[controller->adsData.id];
    }
    for (const char* id : {"c1", "c2", "c3"}) {
        // With 600 draws at one in three, 200 are expected and the standard deviation is about
        // 11.5, so a count from 160 to 240 passes. An id that was never drawn counts as 0 and
        // fails.
        EXPECT_NEAR(drawn[id], DRAWS / 3, 40) << id;  // 3.5 standard deviations
    }
    const auto shows = TraceOf("crosspromo");
    int landscape = 0;
    for (const auto& line : shows) {
        if (line["op"] != "show") {
            continue;
        }
        EXPECT_EQ(line["ad"], "interstitial");
        // The trace carries the type of the element shown: "5" must go with the landscape view and
        // the other type, "4", with the vertical one.
        EXPECT_EQ(line["template"], line["type"] == "5" ? "landscape" : "vertical") << line;
        landscape += line["template"] == "landscape" ? 1 : 0;
    }
    // Only c2 has a landscape picture, so the landscape shows in the trace must equal the times it
    // was drawn.
    EXPECT_EQ(landscape, drawn["c2"]);
}

TEST_F(OrbiAdsControllerTest, AShownVideoIsReportedToTheServerAndToAttribution) {
    Keep(Collection({Campaign("c7", 1, {Element("7", "land.mp4")})}));
    PutMedia("land.mp4");
    MakeController();
    RunToCacheLoad();
    controller->ShowVideoAds({}, {});
    Step();

    EXPECT_EQ(controller->adsData.id, "c7");
    const auto reports = TraceOf("crosspromo");
    // A fatal check, because the lines below index the first two entries. Their order matters too:
    // the show is traced before the status report.
    ASSERT_GE(reports.size(), 2u);
    EXPECT_EQ(reports[0]["op"], "show");
    EXPECT_EQ(reports[0]["template"], "landscape");
    EXPECT_EQ(reports[1]["op"], "status");
    EXPECT_EQ(reports[1]["campId"], "c7");
    EXPECT_EQ(reports[1]["act"], 1);
    // The element holds its type as the text "7", while the report carries the number 7.
    EXPECT_EQ(reports[1]["type"], 7);

    const auto attribution = TraceOf("attribution");
    ASSERT_EQ(attribution.size(), 1u);
    EXPECT_EQ(attribution[0]["app"], "pkn.c7");
    EXPECT_EQ(attribution[0]["campaign"], "adinhouse_reward");
    // The parameters are an array of pairs, so the comparison fixes their order as well as their
    // values.
    EXPECT_EQ(
        attribution[0]["params"],
        nlohmann::json::parse(R"([["af_ad_type","reward"],["af_siteid","game.slidearena"]])"));
    // The event has to reach the attribution file as well as the trace.
    const auto lines = engine::AtomicFile::ReadAll(engine::Attribution::FilePath());
    ASSERT_TRUE(lines.has_value());
    EXPECT_NE(lines->find(R"("campaign":"adinhouse_reward")"), std::string::npos) << *lines;
}

TEST_F(OrbiAdsControllerTest, TheViewShowsTheChosenElementAndOnlyTheVideoCallsItsCallerBack) {
    Keep(Collection({Campaign("c7", 1, {Element("6", "v.mp4"), Element("4", "i.png")})}));
    PutMedia("v.mp4");
    PutMedia("i.png");
    MakeController();
    RunToCacheLoad();
    std::vector<std::string> calls;
    controller->ShowVideoAds([&calls] { calls.push_back("reward"); },
                             [&calls] { calls.push_back("close"); });
    // The view is looked up in the world after the call, since ShowVideoAds does not hand it back.
    // It must carry the same element that the controller chose.
    OrbiVideoAds* video = engine::FindObjectOfType<OrbiVideoAds>();
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->adsData, controller->adsData);
    EXPECT_EQ(video->adsData.pknId, "pkn.c7");
    // The wait has to pass before the close is clicked. The vector then fixes the order of the
    // callbacks, with the reward ahead of the close.
    RunFor(OrbiVideoAds::WAIT_SECONDS + 0.5);
    video->OnClickClose();
    EXPECT_EQ(calls, (std::vector<std::string>{"reward", "close"}));

    bool interstitialClosed = false;
    controller->ShowInterstitial([&interstitialClosed] { interstitialClosed = true; });
    OrbiInterstitialAds* interstitial = engine::FindObjectOfType<OrbiInterstitialAds>();
    ASSERT_NE(interstitial, nullptr);
    EXPECT_EQ(interstitial->adsData.name, "i.png");
    RunFor(OrbiInterstitialAds::WAIT_SECONDS + 0.5);
    interstitial->OnClickClose();
    // One more frame, so that a callback put off until the next step would still be noticed.
    Step();
    EXPECT_FALSE(interstitialClosed);
}

TEST_F(OrbiAdsControllerTest, NothingOfferedOrNoViewShowsAndReportsNothing) {
    Keep(Collection({Campaign("c1", 1, {Element("6", "v.mp4")})}));
    PutMedia("v.mp4");
    // Without templates the controller has media to offer but nothing to show them in.
    MakeController(false);
    RunToCacheLoad();
    controller->ShowInterstitial({});  // no interstitial media at all
    // Type "6" is a vertical video, hence the warning about the vertical view. The missing view
    // must also stop the status and attribution reports, or an ad nobody saw would be counted.
    controller->ShowVideoAds({}, {});  // media, but no view to show it in
    Step();
    EXPECT_TRUE(Logged(engine::LogLevel::Warning, "no vertical view"));
    EXPECT_TRUE(TraceOf("attribution").empty());
    for (const auto& line : TraceOf("crosspromo")) {
        EXPECT_NE(line["op"], "status") << line;
    }
}

TEST_F(OrbiAdsControllerTest, AClickOpensOnlyWebAddressesOfItsCampaign) {
    AdsCampaign web = Campaign("c1", 1, {Element("1", "i.png")});
    AdsCampaign script = Campaign("c2", 1, {Element("1", "j.png")});
    script.targetUrl = "javascript:alert(1)";
    Keep(Collection({web, script}));
    // No media files are laid out, yet c1 still opens below: a promo target is found by its pknId
    // among the campaigns, whether or not its picture is on the device.
    MakeController();
    RunToCacheLoad();
    int wentToBackground = 0;
    // The handler belongs to the device, not to this test, and captures a local by reference. It
    // is cleared at the end so that it cannot be called after the counter is gone.
    engine::Device::SetBackgroundHandler([&wentToBackground] { ++wentToBackground; });

    controller->OpenPromoTarget("icon", "pkn.c1");
    controller->OpenPromoTarget("icon", "pkn.c2");
    // OnClickAd opens the address in adsData, so the element is set by hand here instead of
    // showing an ad first.
    controller->adsData = Element("5", "x.png");
    controller->adsData.targetUrl = "file:///etc/passwd";
    controller->OnClickAd("interstitial");

    const auto urls = TraceOf("url");
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0]["url"], "https://store.example/c1");
    EXPECT_TRUE(Logged(engine::LogLevel::Warning, "'javascript:alert(1)' is not opened"));
    EXPECT_TRUE(Logged(engine::LogLevel::Warning, "'file:///etc/passwd' is not opened"));
    // Only the page that opened takes the player away from the game.
    EXPECT_EQ(wentToBackground, 1);
    engine::Device::SetBackgroundHandler({});
}

TEST_F(OrbiAdsControllerTest, ThereIsOneControllerAndTheInstanceGoesWithIt) {
    EXPECT_EQ(OrbiAdsController::Instance(), nullptr);
    OrbiAdsController* first = MakeController();
    Step();
    EXPECT_EQ(OrbiAdsController::Instance(), first);
    // A second controller must not take over the instance from the first.
    engine::GameObject::Create("Second")->AddComponent<OrbiAdsController>();
    Step();
    EXPECT_EQ(OrbiAdsController::Instance(), first);
    engine::Destroy(first->gameObject());
    // The instance is checked a frame after Destroy. It must be null then, neither left pointing
    // at the destroyed controller nor passed on to the second one.
    Step();
    EXPECT_EQ(OrbiAdsController::Instance(), nullptr);
}

}  // namespace
