// The in-house ad views on the real controller: the video's reward and close callbacks, the
// countdowns in real time while the game stands still, clicks reported once at the next
// return to the game, the menu icon's impressions, and media that are missing or broken.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "ads/orbi/OrbiAdsIcon.h"
#include "ads/orbi/OrbiInterstitialAds.h"
#include "ads/orbi/OrbiVideoAds.h"
#include "ads/orbi/views/PromoViewFixture.h"
#include "engine/core/Settings.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"

namespace {

using orbitest::Campaign;
using orbitest::Element;

// An element as the controller offers it: its campaign's id, game and page copied in.
AdsElement Offered(const std::string& campaign, const std::string& type, const std::string& name) {
    // Views spawned straight from a template skip the controller's choice, so the fields it would
    // fill in are set here.
    AdsElement element = Element(type, name);
    element.id = campaign;
    element.pknId = "pkn." + campaign;
    element.targetUrl = "https://store.example/" + campaign;
    return element;
}

class PromoViewsTest : public orbitest::PromoViewFixture {
  protected:
    // The ads stand over a paused game: their clocks must be real time.
    void FreezeGame() { engine::Time::SetTimeScale(0.0f); }

    // Type 7 belongs to the landscape template and type 6 to the vertical one. The template stays
    // hidden, and its component is used to spawn copies.
    OrbiVideoAds* VideoTemplate(bool landscape) const {
        return (landscape ? controller->landscapeVideoAdsTemplate
                          : controller->verticalVideoAdsTemplate)
            ->GetComponent<OrbiVideoAds>();
    }
    // Here type 5 is the landscape picture and type 4 the vertical one.
    OrbiInterstitialAds* InterstitialTemplate(bool landscape) const {
        return (landscape ? controller->landscapeInterstitialAdsTemplate
                          : controller->verticalInterstitialAdsTemplate)
            ->GetComponent<OrbiInterstitialAds>();
    }

    // What the facade gets from the network: the view the controller chose and made.
    OrbiVideoAds* ShownVideo(AdCallback rewarded = {}, AdCallback closed = {}) const {
        // The search passes over the hidden templates, which carry the same component, so it
        // yields the copy just made, or null when nothing was shown.
        controller->ShowVideoAds(std::move(rewarded), std::move(closed));
        return engine::FindObjectOfType<OrbiVideoAds>();
    }
    OrbiInterstitialAds* ShownInterstitial() const {
        // The callback fails the test if it is ever called, so every test that shows an
        // interstitial also checks that it stays silent.
        controller->ShowInterstitial([] { ADD_FAILURE() << "the interstitial calls nobody back"; });
        return engine::FindObjectOfType<OrbiInterstitialAds>();
    }

    // Taps on objects by name, `after` seconds from now.
    void TapLater(const std::vector<std::pair<double, std::string>>& taps) {
        // The delays are turned into absolute times on the real clock, so taps still arrive while
        // the game's own time stands still.
        nlohmann::json steps = nlohmann::json::array();
        for (const auto& [after, target] : taps) {
            steps.push_back({{"at", realTime + after}, {"do", "click"}, {"target", target}});
        }
        Play(steps);
    }

    // The reference is tested first because it turns false once its object is destroyed. Activity
    // is asked of the whole hierarchy, so an object under a hidden parent counts as not shown.
    static bool Shown(const engine::Ref<engine::GameObject>& object) {
        return object && object->activeInHierarchy();
    }
};

// The reward depends on when the player closes, not on the count alone. The delays stand on both
// sides of the ten seconds: 9.5 earns nothing, and 10.5 earns the reward, called before the close.
TEST_F(PromoViewsTest, TheVideoRewardsThenClosesOnlyWhenClosedAfterTheCount) {
    Offer({Campaign("c1", 1, {Element("7", "c1-wide.mp4")})});
    FreezeGame();
    const struct {
        double closeAfter;
        std::vector<std::string> calls;
    } cases[] = {
        {0.5, {"close"}},
        {9.5, {"close"}},
        {10.5, {"reward", "close"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.closeAfter);
        std::vector<std::string> calls;
        // A reference is kept instead of a plain pointer so that the check after the close can see
        // that the view is gone.
        const engine::Ref<OrbiVideoAds> view = ShownVideo([&calls] { calls.push_back("reward"); },
                                                          [&calls] { calls.push_back("close"); });
        ASSERT_TRUE(view);
        EXPECT_EQ(view->gameObject()->parent(), nullptr) << "made at the top level";
        RunFor(c.closeAfter);
        EXPECT_TRUE(calls.empty()) << "nothing is called before the close";
        view->OnClickClose();
        // The view still exists until the next step, so a second press can reach it and must not
        // repeat either callback.
        view->OnClickClose();  // a second press in the same frame
        EXPECT_EQ(calls, c.calls);
        Step(1);
        EXPECT_FALSE(view) << "the view destroys itself";
    }
    EXPECT_EQ(CountLogs(engine::LogLevel::Error), 0);
}

// After 10.5 seconds the close comes to both the reward and the close callback, so each must be
// tested for being empty before it is called. The media file is not written either, and that must
// not log an error.
TEST_F(PromoViewsTest, AVideoSpawnedWithoutCallbacksClosesWithoutError) {
    OrbiVideoAds* view = VideoTemplate(false)->Spawn(Offered("c1", "6", "tall.mp4"), {}, {});
    ASSERT_NE(view, nullptr);
    // Taken before the close, since the plain pointer cannot tell whether its object still exists.
    const engine::Ref<OrbiVideoAds> ref(view);
    RunFor(10.5);
    view->OnClickClose();
    Step(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(CountLogs(engine::LogLevel::Error), 0);
}

TEST_F(PromoViewsTest, TheVideoCountsTenToOneInRealSecondsThenOffersCloseAndInstall) {
    Offer({Campaign("c1", 1, {Element("7", "c1-wide.mp4")})});
    FreezeGame();
    OrbiVideoAds* view = ShownVideo();
    ASSERT_NE(view, nullptr);
    Step(1);  // the view starts
    EXPECT_TRUE(Shown(view->countDownCircle->gameObject()));
    EXPECT_FALSE(Shown(view->closeBtn));
    EXPECT_FALSE(Shown(view->installBtn));
    // In the pass for second 3 the clock stands at 3.5, the text is "7" and the circle is filled
    // to 0.7.
    for (int second = 0; second < 10; ++second) {
        SCOPED_TRACE(second);
        // The first half second moves every sample to the middle of a count, where a frame more or
        // less cannot change the number.
        RunFor(second == 0 ? 0.5 : 1.0);
        EXPECT_EQ(view->countDownText->text, std::to_string(10 - second));
        EXPECT_NEAR(view->countDownCircle->fillAmount, 1.0f - static_cast<float>(second) / 10.0f,
                    1e-5f);
        EXPECT_FALSE(Shown(view->closeBtn));
    }
    // This brings the clock to 10.5 seconds, just past the end of the count.
    RunFor(1.0);
    EXPECT_FALSE(Shown(view->countDownCircle->gameObject()));
    EXPECT_TRUE(Shown(view->closeBtn));
    EXPECT_TRUE(Shown(view->installBtn));
}

TEST_F(PromoViewsTest, TheInterstitialCountsThreeTwoOneThenShowsCloseAfterThreeSeconds) {
    Offer({Campaign("c2", 1, {Element("5", "c2-wide.png")})});
    FreezeGame();
    OrbiInterstitialAds* view = ShownInterstitial();
    ASSERT_NE(view, nullptr);
    Step(1);
    // The clock is read after the step in which the view starts, so the three seconds are measured
    // from the start of its count.
    const double start = realTime;
    const struct {
        const char* text;
        float fill;
    } seconds[] = {{"3", 1.0f}, {"2", 2.0f / 3.0f}, {"1", 1.0f / 3.0f}};
    for (const auto& second : seconds) {
        SCOPED_TRACE(second.text);
        // The address comparison picks out the first row. It works because the loop variable is a
        // reference into the array; with a copy it would not match.
        RunFor(&second == seconds ? 0.5 : 1.0);
        EXPECT_EQ(view->countDownText->text, second.text);
        EXPECT_NEAR(view->countDownCircle->fillAmount, second.fill, 1e-5f);
        EXPECT_TRUE(Shown(view->countDownCircle->gameObject()));
        EXPECT_FALSE(Shown(view->closeBtn));
    }
    // Stepping frame by frame finds the moment the button appears, and the five-second cap ends
    // the loop if it does not.
    while (!Shown(view->closeBtn) && realTime - start < 5.0) {
        Step(1);
    }
    // The frame in which the count ends and the step that notices it can each add a little, hence
    // a margin of two and a half frames.
    EXPECT_NEAR(realTime - start, 3.0, 2.5 * FRAME);
    EXPECT_FALSE(Shown(view->countDownCircle->gameObject()));

    // Closing calls nobody back and leaves nothing behind.
    const engine::Ref<OrbiInterstitialAds> ref(view);
    view->OnClickClose();
    Step(1);
    EXPECT_FALSE(ref);
}

// Clicks are gathered while the player is in the game and reported on the return, so three clicks
// before one absence make one report. The views are left open from case to case, so an earlier one
// must also not report again.
TEST_F(PromoViewsTest, AClickIsReportedOnceAtTheNextReturnToTheGame) {
    Offer({Campaign("c1", 1, {Element("7", "c1-wide.mp4")}),
           Campaign("c2", 1, {Element("4", "c2-tall.png")}),
           Campaign("c3", 1, {Element("1", "c3-icon.png")})});
    engine::Canvas* menu = engine::UiFactory::CreateCanvas("MenuCanvas");
    // The menu is closed while the icon is built, so the icon first shows itself inside its own
    // case.
    menu->gameObject()->SetActive(false);
    auto* icon = BuildAdsIcon(menu->gameObject())->GetComponent<OrbiAdsIcon>();

    // Each shows its ad and gives back its click.
    const struct {
        const char* what;
        // Two steps are needed because the view does not exist until the ad is shown: the outer
        // function shows it and returns the click bound to it.
        std::function<std::function<void()>()> show;
        std::string report;
        std::string opened;
    } cases[] = {
        {"video",
         [this] {
             // The capture is evaluated when the outer function runs, so the view is made once and
             // all three clicks go to the same one.
             return [view = engine::Ref<OrbiVideoAds>(ShownVideo())] { view->OnClickAds(); };
         },
         "c1/7", "https://store.example/c1"},
        {"interstitial",
         [this] {
             return [view = engine::Ref<OrbiInterstitialAds>(ShownInterstitial())] {
                 view->OnClickAds();
             };
         },
         "c2/4", "https://store.example/c2"},
        {"icon",
         [menu, icon] {
             menu->gameObject()->SetActive(true);
             return [icon] { icon->OnClickAds(); };
         },
         "c3/1", "https://store.example/c3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::function<void()> click = c.show();
        Step(2);
        // Clearing after the ad is up drops what showing it recorded, so the checks below see the
        // clicks alone.
        trace.clear();
        for (int i = 0; i < 3; ++i) {
            click();
            Step(1);
        }
        RunFor(2.0);
        EXPECT_TRUE(Reports(2).empty()) << "the player has not left the game";
        const auto urls = TraceOf("url");
        // An empty list must end the test here, since the next line reads its last entry.
        ASSERT_FALSE(urls.empty());
        EXPECT_EQ(urls.back()["url"], c.opened);

        LeaveAndComeBack();
        EXPECT_EQ(Reports(2), std::vector<std::string>{c.report});
        // A second return without a new click must add nothing, so the pending click has to be
        // forgotten once it is reported.
        LeaveAndComeBack();
        EXPECT_EQ(Reports(2).size(), 1u) << "one report for the clicks before one return";
    }
}

// The impression belongs to the opening of the menu and not to the building of the icon, so
// opening twice gives two reports and two attributions.
TEST_F(PromoViewsTest, TheIconReportsAnImpressionEachTimeItsMenuOpens) {
    Offer({Campaign("c3", 1, {Element("1", "c3-icon.png")}),
           Campaign("c4", 1, {Element("1", "c4-icon.png")})});
    engine::Canvas* canvas = engine::UiFactory::CreateCanvas("MenuCanvas");
    engine::GameObject* menu =
        engine::RectTransform::Create("Menu", canvas->gameObject())->Stretch().gameObject();
    // Hidden before the icon is added, so that building it does not count as an opening.
    menu->SetActive(false);
    engine::GameObject* iconObject = BuildAdsIcon(menu);
    auto* icon = iconObject->GetComponent<OrbiAdsIcon>();
    menu->SetActive(true);
    menu->SetActive(false);
    menu->SetActive(true);
    ASSERT_EQ(Reports(1).size(), 2u);
    EXPECT_EQ(Attributions().size(), 2u);
    EXPECT_TRUE(iconObject->activeInHierarchy());
    // The written picture is 64 pixels wide, so the width shows that it was really decoded.
    ASSERT_NE(icon->adsImage->texture, nullptr);
    EXPECT_EQ(icon->adsImage->texture->width(), 64);

    // Chosen again every time: over a few openings both campaigns come up.
    for (int i = 0; i < 18; ++i) {
        menu->SetActive(false);
        menu->SetActive(true);
    }
    const std::vector<std::string> reports = Reports(1);
    // The two openings above and the 18 of the loop make 20. If each were an even draw between the
    // two campaigns, the same one would come up every time in about one run in 524288.
    EXPECT_EQ(reports.size(), 20u);
    // Sets drop order and repeats, so the check does not depend on how often each campaign was
    // drawn.
    const std::set<std::string> shown(reports.begin(), reports.end());
    EXPECT_EQ(shown, (std::set<std::string>{"c3/1", "c4/1"}));
    const std::vector<std::string> attributions = Attributions();
    EXPECT_EQ(std::set<std::string>(attributions.begin(), attributions.end()),
              (std::set<std::string>{"pkn.c3/adinhouse_icon", "pkn.c4/adinhouse_icon"}));
}

// Three different causes lead to one result: the icon switches itself off and reports no
// impression, so no campaign is credited for a picture nobody saw.
TEST_F(PromoViewsTest, TheIconHidesOfflineWithoutIconsOrWithABrokenOne) {
    const struct {
        const char* what;
        std::vector<AdsCampaign> campaigns;
        bool offline;
        bool breakPicture;
    } cases[] = {
        {"offline with cached icons",
         {Campaign("c3", 1, {Element("1", "c3-icon.png")})},
         true,
         false},
        {"no icon", {Campaign("c1", 1, {Element("5", "c1-wide.png")})}, false, false},
        {"an icon that does not decode",
         {Campaign("c3", 1, {Element("1", "c3-icon.png")})},
         false,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The canvas and the controller are made after the restart, so each case has its own. The
        // templates are left out because the icon is built separately from them.
        Restart();
        engine::Canvas* canvas = engine::UiFactory::CreateCanvas("MenuCanvas");
        MakeController(false);
        trace.clear();
        Offer(c.campaigns);
        if (c.breakPicture) {
            // The file is spoiled after the campaigns are offered, because offering writes a good
            // picture under the same name and would undo it.
            std::ofstream(dataDir / "c3-icon.png", std::ios::binary) << "not a picture";
        }
        // Set in every case, so the offline value of the first does not carry over. It comes after
        // the list is loaded, which leaves the icons cached but the device offline.
        engine::Settings::Set("device.network", c.offline ? "offline" : "lan");
        engine::GameObject* icon = BuildAdsIcon(canvas->gameObject());
        // The canvas is active, so the icon decides as soon as it is built. Asking for its own
        // state shows that it hid itself and was not hidden by a parent.
        EXPECT_FALSE(icon->activeSelf());
        EXPECT_TRUE(Reports(1).empty());
        EXPECT_TRUE(Attributions().empty());
        // Being offline or having no icon is an ordinary state and logs no error. The broken
        // picture comes last, so its line cannot reach the other cases.
        EXPECT_EQ(Logged(engine::LogLevel::Error, "c3-icon.png"), c.breakPicture);
    }
}

// The views are spawned directly, with no campaigns offered, so that a file can be absent or
// unreadable. Bad media must not keep the player from the close button or from the reward.
TEST_F(PromoViewsTest, MissingOrBrokenMediaStillCountDownAndReward) {
    std::ofstream(dataDir / "notes.mp4", std::ios::binary) << "not a video";
    FreezeGame();
    for (const char* name : {"gone.mp4", "notes.mp4"}) {
        SCOPED_TRACE(name);
        std::vector<std::string> calls;
        OrbiVideoAds* view = VideoTemplate(true)->Spawn(
            Offered("c1", "7", name), [&calls] { calls.push_back("reward"); },
            [&calls] { calls.push_back("close"); });
        ASSERT_NE(view, nullptr);
        // The picture component sits on the same object as the player. It has to be disabled and
        // without a texture, so that no empty rectangle is drawn.
        auto* media = view->videoPlayer->GetComponent<engine::RawImage>();
        RunFor(10.5);
        EXPECT_FALSE(media->enabled()) << "no picture is shown";
        EXPECT_EQ(media->texture, nullptr);
        EXPECT_TRUE(Shown(view->closeBtn));
        view->OnClickClose();
        EXPECT_EQ(calls, (std::vector<std::string>{"reward", "close"}));
        Step(1);
    }
    // An unreadable file must be named in the log, although the view goes on as usual.
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "notes.mp4"));

    std::ofstream(dataDir / "notes.png", std::ios::binary) << "not a picture";
    for (const char* name : {"gone.png", "notes.png"}) {
        SCOPED_TRACE(name);
        OrbiInterstitialAds* view = InterstitialTemplate(false)->Spawn(Offered("c2", "4", name));
        ASSERT_NE(view, nullptr);
        Step(1);
        // The picture's own object is switched off while the rest of the view goes on counting.
        EXPECT_FALSE(view->adsImage->gameObject()->activeSelf());
        // Just past the three-second count, so the close button must be there despite the missing
        // picture.
        RunFor(3.2);
        EXPECT_TRUE(Shown(view->closeBtn));
        view->OnClickClose();
        Step(1);
    }
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "notes.png"));
}

TEST_F(PromoViewsTest, TheVideoPlaysItsFramesIntoTheMediaArea) {
    Offer({Campaign("c1", 1, {Element("7", "c1-wide.mp4")}),
           Campaign("c2", 1, {Element("6", "c2-tall.mp4")})});
    FreezeGame();
    // The sample is 160 by 90 in both cases. Landscape keeps its shape across the 540 pixels, 540
    // * 90 / 160 = 303.75, rounded to 304, while the vertical view fills the whole screen.
    const struct {
        const char* type;
        int width, height;  // of the frames, at 540 x 960
    } cases[] = {{"7", 540, 304}, {"6", 540, 960}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const OrbiVideoAds& templ = *VideoTemplate(std::string(c.type) == "7");
        // Taking the element from the controller gives the spawned view the file that was really
        // written, and the checked access throws if none is offered.
        OrbiVideoAds* view = templ.Spawn(controller->GetAdsElementWithType(c.type).at(0), {}, {});
        ASSERT_NE(view, nullptr);
        Step(1);
        auto* media = view->videoPlayer->GetComponent<engine::RawImage>();
        ASSERT_NE(media->texture, nullptr);
        EXPECT_TRUE(media->enabled());
        EXPECT_EQ(media->texture->width(), c.width);
        EXPECT_EQ(media->texture->height(), c.height);
        // The sample runs at 10 frames a second; half a second in, the sixth is on screen.
        RunFor(0.55);
        // Frames are numbered from zero, and 0.55 seconds lies between 0.5 and 0.6, which is frame
        // 5. The ten frames last one second, so the first pass is still running.
        EXPECT_EQ(testing_support::FrameOfGrey(media->texture->At(c.width / 2, c.height / 2)), 5);
        view->OnClickClose();
        Step(1);
    }
}

// The copies are driven by taps on named objects instead of direct calls, so this also covers the
// way from the pointer through the event system to the buttons.
TEST_F(PromoViewsTest, TheTemplatesStartHiddenAndTheirCopiesAnswerTaps) {
    Offer({Campaign("c1", 1, {Element("7", "c1-wide.mp4")}),
           Campaign("c2", 1, {Element("5", "c2-wide.png")})});
    for (engine::GameObject* templ :
         {controller->landscapeVideoAdsTemplate, controller->verticalVideoAdsTemplate,
          controller->landscapeInterstitialAdsTemplate,
          controller->verticalInterstitialAdsTemplate}) {
        SCOPED_TRACE(templ->name());
        EXPECT_FALSE(templ->activeInHierarchy());
        // The templates hang under the controller, unlike the copies, which are made at the top
        // level.
        EXPECT_EQ(templ->parent(), controller->gameObject());
        // Over every screen of the game, the scene-change overlay (1000) included.
        EXPECT_GT(templ->GetComponent<engine::Canvas>()->sortingOrder, 1000);
    }

    ShownVideo();
    Step(1);
    EXPECT_NE(Find("PromoAd"), nullptr);
    EXPECT_NE(Find("PromoMedia"), nullptr);
    // The lookup returns active objects alone, so null here means that the button is still hidden,
    // not that it does not exist.
    EXPECT_EQ(Find("PromoClose"), nullptr);
    EXPECT_EQ(Find("PromoInstall"), nullptr);
    // The tap on the ad falls inside the count and must already work. The other two come after the
    // ten seconds, when their buttons are visible.
    TapLater({{0.5, "PromoAd"}, {11.0, "PromoInstall"}, {12.0, "PromoClose"}});
    RunFor(13.0);
    EXPECT_EQ(TraceOf("url").size(), 2u) << "the install button is a click on the ad";
    EXPECT_EQ(engine::FindObjectOfType<OrbiVideoAds>(), nullptr);

    // Cleared so that the address count below starts from zero for the interstitial.
    trace.clear();
    ShownInterstitial();
    // The close is tapped half a second after the three-second count has ended.
    TapLater({{0.5, "PromoAd"}, {3.5, "PromoClose"}});
    RunFor(4.0);
    EXPECT_EQ(TraceOf("url").size(), 1u);
    EXPECT_EQ(engine::FindObjectOfType<OrbiInterstitialAds>(), nullptr);
    // The trace was cleared above, so this looks at the interstitial's part of the run.
    for (const auto& line : TraceOf("log")) {
        EXPECT_NE(line["level"], "error") << line.dump();
    }
}

}  // namespace
