#pragma once
// The in-house interstitial: a campaign's cached picture over the whole screen with a
// 3-second countdown in real time, after which the circle gives way to the close button.
// Closing it calls nobody back (the controller keeps the caller's callback). A click on the
// picture is a click on the ad, reported when the player comes back to the game. The view
// destroys itself when closed.
//
// Views are copies of a template kept under OrbiAdsController (OrbiTemplates.h), made by Spawn
// at the top level of the active scene. A picture that is missing or does not decode is
// hidden; the countdown is the same.

#include "ads/orbi/AdsCampaign.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"

namespace engine {
class GameObject;
class Image;
class RawImage;
class Text;
}  // namespace engine

class OrbiInterstitialAds : public engine::Component {
  public:
    static constexpr float WAIT_SECONDS = 3.0f;

    AdsElement adsData;
    engine::Ref<engine::RawImage> adsImage;
    engine::Ref<engine::GameObject> closeBtn;
    engine::Ref<engine::Text> countDownText;
    engine::Ref<engine::Image> countDownCircle;
    bool shouldUpdateAdsStatus = false;
    float eslapseTime = 0.0f;
    // Not a template setting: every interstitial counts the same.
    const float waitTime = WAIT_SECONDS;

    // What a copy of this view is made from (set by the template's builder).
    engine::Template source;

    // On a template: a copy at the top level of the active scene showing `element`; null (with
    // an error) when the template has nothing to make it from.
    OrbiInterstitialAds* Spawn(const AdsElement& element) const;
    void Init(const AdsElement& element);
    void OnClickAds();
    void OnClickClose();

    void Start() override;
    void OnApplicationPause(bool paused) override;

  private:
    engine::Routine CountDown();
    // Sizes the picture to its proportions inside the area the template gives it.
    void FitPicture();
};
