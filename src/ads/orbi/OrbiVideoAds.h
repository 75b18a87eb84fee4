#pragma once
// The in-house rewarded video: a full-screen view that plays a campaign's cached video over a
// 10-second countdown in real time (it runs while the game is paused under it). When the count
// is over the circle gives way to the close button and the install button. Closing after the
// count rewards the player first and then tells the caller the ad closed; closing earlier only
// tells it the ad closed. A click on the video, or on the install button, is a click on the ad:
// the controller opens the promoted game, and the click is reported when the player comes
// back. The view destroys itself when closed; nothing else closes it.
//
// Views are copies of a template kept under OrbiAdsController (OrbiTemplates.h): the
// controller calls Spawn on the template's component, which makes the copy at the top level
// of the active scene. A missing video (or one that does not play) leaves the screen without
// a picture; the countdown and the reward are the same.

#include <string>

#include "ads/IAdsInterface.h"
#include "ads/orbi/AdsCampaign.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"

namespace engine {
class GameObject;
class Image;
class Text;
class VideoPlayer;
}  // namespace engine

class OrbiVideoAds : public engine::Component {
  public:
    static constexpr float WAIT_SECONDS = 10.0f;

    AdsElement adsData;
    engine::Ref<engine::VideoPlayer> videoPlayer;
    engine::Ref<engine::GameObject> closeBtn;
    engine::Ref<engine::GameObject> installBtn;
    engine::Ref<engine::Text> countDownText;
    engine::Ref<engine::Image> countDownCircle;
    bool shouldUpdateAdsStatus = false;
    AdCallback onClose;
    AdCallback onCloseAndReward;
    float eslapseTime = 0.0f;
    float waitTime = WAIT_SECONDS;

    // What a copy of this view is made from (set by the template's builder).
    engine::Template source;

    // On a template: a copy at the top level of the active scene showing `element`; null (with
    // an error) when the template has nothing to make it from.
    OrbiVideoAds* Spawn(const AdsElement& element, AdCallback rewarded, AdCallback closed) const;
    // Stores the element, the reward callback (onCloseAndReward) and the close one (onClose).
    void Init(const AdsElement& element, AdCallback rewarded, AdCallback closed);
    void OnClickAds();
    void OnClickClose();

    void Start() override;
    void OnApplicationPause(bool paused) override;

  private:
    engine::Routine CountDown();

    bool closed_ = false;
};
