/*
 * Runs the test ads on a canvas that the first Show or ShowBanner builds. A single component holds
 * at most one full-screen ad and, independently of it, the banner strip; the static TestAdScreen
 * functions forward to that component. Its Update advances the ad's clock, reports the end once,
 * and then lets a simulated viewer act on the ad's outcome, while the close button and scripts go
 * through Answer. However an ad ends, it is first taken out of the shared state and only then told
 * so through its own callback.
 */
#include "engine/services/ads/TestAdScreen.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"

namespace engine {
namespace {

// Above every screen of the game, the scene-change overlay included.
constexpr int TEST_AD_SORTING_ORDER = 30000;

constexpr Color AD_BACKGROUND{0.07f, 0.08f, 0.12f};
constexpr Color TEST_YELLOW{1.0f, 0.84f, 0.2f};
constexpr Color BANNER_BACKGROUND{0.93f, 0.93f, 0.88f};
constexpr Color BANNER_TEXT{0.15f, 0.15f, 0.2f};

// Kept apart from the view, so SetViewer works before a canvas exists and the choice outlasts a
// view that is replaced.
AdViewer& Viewer() {
    static AdViewer viewer = AdViewer::Simulated;
    return viewer;
}

// Labels take no raycasts, so a click on the text reaches the button underneath instead of being
// swallowed.
Text* Label(const char* name, GameObject* parent, std::string text, float size, Color color,
            Vector2 position, Vector2 area) {
    Text* label = UiFactory::CreateText(name, parent, std::move(text), size, color);
    label->raycastTarget = false;
    label->rectTransform()->SetSizeDelta(area).SetAnchoredPosition(position);
    return label;
}

// The canvas's one component: it runs the ad on screen and the banner strip.
class TestAdView : public Component {
  public:
    // Only Update looks at this: a held ad can still be closed or answered. Show does not reset
    // it, so an ad put up while held waits at zero.
    bool held = false;

    // Must run once, before any other method, because they use the objects made here without
    // checking them.
    void Build() {
        GameObject* root = gameObject();
        Image* banner = UiFactory::CreateImage("Banner", root, BANNER_BACKGROUND);
        auto* bannerButton = banner->gameObject()->AddComponent<Button>();
        bannerButton->transition = Selectable::Transition::None;
        // Wired once; the callback is looked up at click time, so a later ShowBanner only has to
        // replace bannerClicked_.
        bannerButton->onClick.AddListener([this] {
            if (bannerClicked_) {
                bannerClicked_();
            }
        });
        Text* bannerBadge = Label("Badge", banner->gameObject(), "TEST AD", 30.0f, BANNER_TEXT,
                                  {0.0f, 0.0f}, {160.0f, 50.0f});
        bannerBadge->bold = true;
        bannerBadge->rectTransform()
            ->SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f})
            .SetPivot({0.0f, 0.5f})
            .SetAnchoredPosition({20.0f, 0.0f});
        Label("Label", banner->gameObject(), "Test banner", 44.0f, BANNER_TEXT, {0.0f, 0.0f},
              {700.0f, 80.0f});
        banner_ = banner->gameObject();
        banner->gameObject()->SetActive(false);

        Image* screen = UiFactory::CreateImage("FullScreenAd", root, AD_BACKGROUND);
        screen->rectTransform()->Stretch();
        GameObject* ad = screen->gameObject();
        auto* body = ad->AddComponent<Button>();
        body->transition = Selectable::Transition::None;
        // A click leaves the ad on screen and its clock running; it is reported and nothing more.
        body->onClick.AddListener([this] {
            if (ad_ && ad_->onClicked) {
                ad_->onClicked();
            }
        });
        Text* badge =
            Label("Badge", ad, "TEST AD", 80.0f, TEST_YELLOW, {0.0f, -120.0f}, {900.0f, 120.0f});
        badge->bold = true;
        badge->rectTransform()->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f}).SetPivot({0.5f, 1.0f});
        kind_ = Label("Kind", ad, "", 96.0f, Color::white(), {0.0f, 260.0f}, {1000.0f, 140.0f});
        kind_->bold = true;
        Label("Notice", ad, "Served by the game's simulated ad SDK: no ad network is reached.",
              40.0f, Color(0.75f, 0.75f, 0.8f), {0.0f, 80.0f}, {900.0f, 160.0f});
        countdown_ =
            Label("Countdown", ad, "", 60.0f, Color::white(), {0.0f, -150.0f}, {1000.0f, 100.0f});
        Image* track = UiFactory::CreateImage("ProgressTrack", ad, Color(0.25f, 0.26f, 0.32f));
        track->raycastTarget = false;
        track->rectTransform()->SetSizeDelta({800.0f, 24.0f}).SetAnchoredPosition({0.0f, -280.0f});
        Image* progress = UiFactory::CreateImage("Progress", track->gameObject(), TEST_YELLOW);
        progress->raycastTarget = false;
        progress->type = Image::Type::Filled;
        progress->fillMethod = Image::FillMethod::Horizontal;
        progress->rectTransform()->Stretch();
        progress_ = progress;
        Button* close = UiFactory::CreateButton("Close", ad, "Close", Color(0.3f, 0.3f, 0.36f));
        close->GetComponent<RectTransform>()
            ->SetAnchors({1.0f, 1.0f}, {1.0f, 1.0f})
            .SetPivot({1.0f, 1.0f})
            .SetSizeDelta({220.0f, 110.0f})
            .SetAnchoredPosition({-40.0f, -40.0f});
        close->onClick.AddListener([this] { Answer(TestAdAnswer::Close); });
        screen_ = ad;
        ad->SetActive(false);
    }

    bool showing() const { return ad_.has_value(); }

    // Restarts the clock and the watched flag for each ad, since Take leaves the old values
    // behind.
    void Show(TestAd ad) {
        if (ad_) {
            throw std::logic_error("a test ad is on screen already");
        }
        ad_ = std::move(ad);
        elapsed_ = 0.0f;
        watched_ = false;
        kind_->text = ad_->kind;
        // Reads ad_, so it follows the assignment above; done while the screen is still inactive,
        // so the last ad's countdown and bar never appear.
        Refresh();
        screen_->SetActive(true);
    }

    // Works without waiting for the clock. For a 30 s ad at 5 s, Complete calls onWatched and then
    // onClosed(true), while Close calls onClosed(false). Once the end has been reached both give
    // onClosed(true), and onWatched is not repeated. Fail calls onFailed alone, without onClosed.
    void Answer(TestAdAnswer answer) {
        if (!ad_) {
            throw std::runtime_error("no test ad is on screen");
        }
        switch (answer) {
            case TestAdAnswer::Complete:
                if (!watched_) {
                    Watched();
                }
                Close();
                break;
            case TestAdAnswer::Close:
                Close();
                break;
            case TestAdAnswer::Fail: {
                TestAd ended = Take();
                if (ended.onFailed) {
                    ended.onFailed();
                }
                break;
            }
        }
    }

    void Update() override {
        if (!ad_ || held) {
            return;
        }
        elapsed_ += Time::unscaledDeltaTime();
        // The flag limits onWatched to one call per ad. An ad of duration 0 gets here on its first
        // update that is not held.
        if (!watched_ && elapsed_ >= ad_->duration) {
            Watched();
        }
        Refresh();
        if (Viewer() != AdViewer::Simulated) {
            return;
        }
        // Each branch that ends the ad must be the last thing Update does with it: afterwards ad_
        // is empty or already holds the next ad, shown from a callback.
        switch (ad_->outcome) {
            case AdOutcome::Complete:
                if (watched_) {
                    Close();
                }
                break;
            case AdOutcome::Close:
                // Whichever comes first counts. With a close_after of 5, a 30 s ad closes at about
                // 5 s as not watched, and a 3 s ad closes at its end as watched.
                if (watched_ || elapsed_ >= adsdk::Seconds("ads.close_after")) {
                    Close();
                }
                break;
            case AdOutcome::Fail:
                Answer(TestAdAnswer::Fail);
                break;
        }
    }

    // The anchors span the whole width, so a size delta of 0 across means full width. Anchors and
    // pivot share one edge (1 top, 0 bottom), which makes the strip grow inwards from it. Calling
    // this again moves a visible banner and replaces its click callback.
    void ShowBanner(float height, bool atTop, std::function<void()> onClicked) {
        bannerClicked_ = std::move(onClicked);
        const float edge = atTop ? 1.0f : 0.0f;
        banner_->GetComponent<RectTransform>()
            ->SetAnchors({0.0f, edge}, {1.0f, edge})
            .SetPivot({0.5f, edge})
            .SetSizeDelta({0.0f, height})
            .SetAnchoredPosition({0.0f, 0.0f});
        banner_->SetActive(true);
    }

    void HideBanner() { banner_->SetActive(false); }
    bool bannerShowing() const { return banner_->activeSelf(); }

  private:
    // The ad is still in ad_ while onWatched runs, and the callers go on using it, so that
    // callback must not end the ad itself.
    void Watched() {
        watched_ = true;
        if (ad_->onWatched) {
            ad_->onWatched();
        }
    }

    void Close() {
        const bool watched = watched_;
        // Held in a local so that onClosed stays alive while it runs, even when it calls Show and
        // ad_ receives a new ad.
        TestAd ended = Take();
        if (ended.onClosed) {
            ended.onClosed(watched);
        }
    }

    // Takes the ad off the screen before its callbacks run, so they may show the next one.
    TestAd Take() {
        TestAd ended = std::move(*ad_);
        // A moved-from optional still has a value, so without the reset showing() would stay true
        // and the next Show would throw.
        ad_.reset();
        screen_->SetActive(false);
        return ended;
    }

    void Refresh() {
        const float duration = ad_->duration;
        // A duration of 0 counts as a full bar, which also avoids dividing by zero.
        progress_->fillAmount = duration > 0.0f ? std::min(1.0f, elapsed_ / duration) : 1.0f;
        if (watched_) {
            countdown_->text = ad_->rewarded ? "Reward earned: close the ad" : "Close the ad";
            return;
        }
        // Rounded up, so "0 s" is not shown while time remains: 2.4 s into a 10 s ad it reads 8 s,
        // with the bar at 0.24.
        const auto left = static_cast<int>(std::ceil(std::max(0.0f, duration - elapsed_)));
        countdown_->text = ad_->rewarded ? fmt::format("Reward in {} s", left)
                                         : fmt::format("Ad ends in {} s", left);
    }

    // Empty means no ad is on screen; elapsed_ and watched_ have a meaning only while it is set.
    std::optional<TestAd> ad_;
    float elapsed_ = 0.0f;
    bool watched_ = false;
    Ref<GameObject> screen_;
    Ref<GameObject> banner_;
    Ref<Text> kind_;
    Ref<Text> countdown_;
    Ref<Image> progress_;
    std::function<void()> bannerClicked_;
};

// Queries and hiding go through this reference rather than View(), so that asking about an ad does
// not create the canvas.
Ref<TestAdView>& ViewRef() {
    static Ref<TestAdView> view;
    return view;
}

// The view of the current world, made on first use.
TestAdView& View() {
    if (!ViewRef()) {
        Canvas* canvas = UiFactory::CreateCanvas("TestAds", TEST_AD_SORTING_ORDER);
        DontDestroyOnLoad(canvas->gameObject());
        auto* view = canvas->gameObject()->AddComponent<TestAdView>();
        // Comes before the reference is stored, so ViewRef never hands out a view without its
        // widgets.
        view->Build();
        ViewRef() = view;
    }
    return *ViewRef();
}

}  // namespace

bool TestAdScreen::IsShowing() {
    return ViewRef() && ViewRef()->showing();
}

void TestAdScreen::Show(TestAd ad) {
    View().Show(std::move(ad));
}

void TestAdScreen::Answer(TestAdAnswer answer) {
    // Checked here as well as in the view, because there may be no view to ask yet.
    if (!IsShowing()) {
        throw std::runtime_error("no test ad is on screen");
    }
    ViewRef()->Answer(answer);
}

void TestAdScreen::SetHeld(bool held) {
    if (ViewRef()) {
        ViewRef()->held = held;
    }
}

void TestAdScreen::ShowBanner(float height, bool atTop, std::function<void()> onClicked) {
    View().ShowBanner(height, atTop, std::move(onClicked));
}

void TestAdScreen::HideBanner() {
    if (ViewRef()) {
        ViewRef()->HideBanner();
    }
}

bool TestAdScreen::IsBannerShowing() {
    return ViewRef() && ViewRef()->bannerShowing();
}

// Update reads this every frame, so a change also applies to the ad already on screen.
void TestAdScreen::SetViewer(AdViewer viewer) {
    Viewer() = viewer;
}

}  // namespace engine
