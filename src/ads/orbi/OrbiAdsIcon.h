#pragma once
// A small promotion of another of the studio's games, placed in a screen (the main menu has
// one, `PromoIcon`). Every time its object becomes active it picks one of the cached icons at
// random, shows it and reports the impression; with no cached icon, or with the device
// offline, it hides its own object instead. A click opens the promoted game, and is reported
// when the player comes back to the game.

#include "ads/orbi/AdsCampaign.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class RawImage;
}  // namespace engine

class OrbiAdsIcon : public engine::Component {
  public:
    AdsElement adsData;
    engine::Ref<engine::RawImage> adsImage;
    bool shouldUpdateAdsStatus = false;

    void OnClickAds();

    void OnEnable() override;
    void OnApplicationPause(bool paused) override;

  private:
    void Hide();
};
