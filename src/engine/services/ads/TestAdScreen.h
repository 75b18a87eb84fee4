#pragma once
// What the simulated ad SDKs put on screen: a full-screen test ad over everything (labelled
// as a test ad, with the kind of ad, a countdown, a progress bar and a close button) and a
// banner strip. Both live on one canvas, "TestAds", sorted above every screen of the game and
// kept across scene changes; scripts reach the close button as "TestAds/FullScreenAd/Close".
//
// A test ad runs for its duration in real time, not counting while it is held (the mediation
// SDK holds it while the application is in the background); then it has been watched to the
// end. Who answers it depends on the viewer: a person closes it with the close button (early
// or after the end); a simulated viewer, as headless runs have, closes it at the end, or
// after "ads.close_after" seconds when the ad's outcome is to close early. A script step of
// kind "ad" (AdScript.h) answers it either way. The SDK hears what happened through the ad's
// callbacks, which run inside the frame's updates, and turns that into its own events.

#include <functional>
#include <string>

#include "engine/services/ads/AdSdkCommon.h"

namespace engine {

enum class AdViewer { Simulated, Person };

struct TestAd {
    std::string kind;  // "Rewarded video", "Interstitial", "App-open ad"
    float duration = 0.0f;
    bool rewarded = false;                    // the countdown says a reward comes at the end
    AdOutcome outcome = AdOutcome::Complete;  // what a simulated viewer does
    std::function<void()> onWatched;          // the ad reached its end
    std::function<void(bool watched)> onClosed;
    std::function<void()> onFailed;  // it broke while on screen
    std::function<void()> onClicked;
};

enum class TestAdAnswer { Complete, Close, Fail };

class TestAdScreen {
  public:
    // Whether a full-screen test ad is up.
    static bool IsShowing();
    // Puts the ad up. The SDKs ask IsShowing first; a second ad throws std::logic_error.
    static void Show(TestAd ad);
    // Answers the ad on screen at once: watched to the end, closed as it is, or broken.
    // Throws std::runtime_error when no test ad is on screen.
    static void Answer(TestAdAnswer answer);
    // While held, the ad on screen does not advance.
    static void SetHeld(bool held);

    // The banner strip, `height` canvas units high at the bottom (or the top) of the screen.
    static void ShowBanner(float height, bool atTop, std::function<void()> onClicked);
    static void HideBanner();
    static bool IsBannerShowing();

    // A person is there in a window; headless runs and tests have a simulated viewer.
    static void SetViewer(AdViewer viewer);
};

}  // namespace engine
