/*
 * Picks one element of type "1" when enabled, shows its picture and reports the impression, or
 * deactivates its own object when there is no controller, network or loadable picture. The pick
 * stays in adsData for a later click. That click opens the target through the controller, and the
 * pause callback passes the click flag and adsData to ReportPromoClickOnResume.
 */
#include "ads/orbi/OrbiAdsIcon.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "ads/orbi/OrbiAdsController.h"
#include "ads/orbi/PromoClick.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/media/Picture.h"
#include "engine/ui/Image.h"

namespace {

constexpr const char* ICON_TYPE = "1";
constexpr int ACT_IMPRESSION = 1;

}  // namespace

void OrbiAdsIcon::OnEnable() {
    OrbiAdsController* controller = OrbiAdsController::Instance();
    if (controller == nullptr) {
        Hide();
        return;
    }
    const std::vector<AdsElement> icons = controller->GetAdsElementWithType(ICON_TYPE);
    if (icons.empty() || controller->IsOffline()) {
        Hide();
        return;
    }
    adsData = icons[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(icons.size())))];
    const std::filesystem::path media = controller->MediaPath(adsData);
    std::error_code error;
    engine::TexturePtr picture;
    if (!media.empty() && std::filesystem::is_regular_file(media, error)) {
        picture = engine::LoadPicture(media);
    }
    // Tested before the reports, so an icon whose file vanished or did not load counts no
    // impression.
    if (!picture) {
        Hide();
        return;
    }
    if (adsImage) {
        adsImage->texture = std::move(picture);
    }
    controller->UpdateAdsCampaign(adsData.id, ACT_IMPRESSION, PromoTypeNumber(adsData));
    controller->RecordPromoImpression("icon", adsData.pknId);
}

void OrbiAdsIcon::OnClickAds() {
    // Set before the target opens, because opening it sends the game to the background.
    shouldUpdateAdsStatus = true;
    if (OrbiAdsController* controller = OrbiAdsController::Instance(); controller != nullptr) {
        controller->OpenPromoTarget("icon", adsData.pknId);
    }
}

void OrbiAdsIcon::OnApplicationPause(bool paused) {
    ReportPromoClickOnResume(paused, shouldUpdateAdsStatus, adsData);
}

void OrbiAdsIcon::Hide() {
    gameObject()->SetActive(false);
}
