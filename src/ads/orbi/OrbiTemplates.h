#pragma once
// The in-house ad views as the boot scene places them, laid out for a phone held upright.
//
// Video and interstitial: a canvas above every screen of the game (the scene-change overlay
// included) and above the other networks' banner, a black backdrop that takes every touch,
// the ad itself (`PromoAd`, which a click on goes to the promoted game) with its picture or
// video (`PromoMedia`), a small "AD" badge, and the countdown circle in the top
// right corner where the close button (`PromoClose`) appears when the count is over. The
// landscape layouts put the media across the width of the screen, letterboxed; the vertical
// ones fill the screen. The video adds an install button (`PromoInstall`) at the bottom,
// hidden until the count is over, which does what a click on the video does.
//
// The templates are inactive objects under `parent`; the views copy them (OrbiVideoAds::Spawn,
// OrbiInterstitialAds::Spawn).
//
// The icon (`PromoIcon`) is a small rounded square that shows a cached icon and answers a
// click; its screen places it.

class OrbiAdsController;

namespace engine {
class GameObject;
}  // namespace engine

// The four view templates, built under the controller's own object and set on it.
void GiveAdsTemplates(OrbiAdsController& controller);
engine::GameObject* BuildVideoAdsTemplate(bool landscape, engine::GameObject* parent);
engine::GameObject* BuildInterstitialAdsTemplate(bool landscape, engine::GameObject* parent);
// An active icon under `parent`, 200 canvas units square, centred until its screen moves it.
engine::GameObject* BuildAdsIcon(engine::GameObject* parent);
