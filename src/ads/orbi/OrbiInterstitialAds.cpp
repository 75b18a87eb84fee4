/*
 * Runs one copy of the picture ad from its creation to its closing. Spawn is called on the
 * template and gives the new copy its element through Init; Start reads that element to find the
 * cached picture, so Init has to come first. Start then hands over to the CountDown routine, which
 * brings up the close button. A click raises a flag and tells the controller, and the report waits
 * for OnApplicationPause.
 */
#include "ads/orbi/OrbiInterstitialAds.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "ads/orbi/OrbiAdsController.h"
#include "ads/orbi/PromoClick.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/media/Picture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

OrbiInterstitialAds* OrbiInterstitialAds::Spawn(const AdsElement& element) const {
    if (!source.build) {
        engine::Log::Error("The interstitial '{}' has nothing to make a copy from", name());
        return nullptr;
    }
    engine::GameObject* copy = engine::Instantiate(source);
    auto* view = copy->GetComponent<OrbiInterstitialAds>();
    view->Init(element);
    return view;
}

void OrbiInterstitialAds::Init(const AdsElement& element) {
    adsData = element;
}

void OrbiInterstitialAds::Start() {
    const OrbiAdsController* controller = OrbiAdsController::Instance();
    const std::filesystem::path media =
        controller != nullptr ? controller->MediaPath(adsData) : std::filesystem::path();
    std::error_code error;
    engine::TexturePtr picture;
    // The error_code overload does not throw, so a path that cannot be examined counts as no
    // picture.
    if (!media.empty() && std::filesystem::is_regular_file(media, error)) {
        picture = engine::LoadPicture(media);
    }
    if (adsImage) {
        adsImage->texture = picture;
        if (picture) {
            FitPicture();
        } else {
            // Only the picture's own object goes; the button sits on its parent, so the area still
            // takes clicks.
            adsImage->gameObject()->SetActive(false);
        }
    }
    StartRoutine(CountDown());
}

void OrbiInterstitialAds::FitPicture() {
    engine::RectTransform* area = adsImage->rectTransform()->parentRect();
    if (area == nullptr) {
        return;
    }
    const engine::Vector2 box = area->size();
    const engine::Texture& picture = *adsImage->texture;
    // The smaller ratio keeps the whole picture inside the box: 500x1000 in a box of 1000x600
    // gives min(2, 0.6) = 0.6, so 300x600. A small picture is enlarged the same way.
    const float scale = std::min(box.x / static_cast<float>(picture.width()),
                                 box.y / static_cast<float>(picture.height()));
    adsImage->rectTransform()
        ->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f})
        .SetSizeDelta({static_cast<float>(picture.width()) * scale,
                       static_cast<float>(picture.height()) * scale});
}

engine::Routine OrbiInterstitialAds::CountDown() {
    eslapseTime = 0.0f;
    if (closeBtn) {
        closeBtn->SetActive(false);
    }
    if (countDownCircle) {
        countDownCircle->gameObject()->SetActive(true);
    }
    // With waitTime 3 the passes show 3, 2 and 1 with the ring at 1, 2/3 and 1/3; the loop ends
    // when eslapseTime reaches 3, so 0 is never shown.
    while (eslapseTime < waitTime) {
        if (countDownText) {
            countDownText->text =
                std::to_string(static_cast<int>(std::floor(waitTime - eslapseTime)));
        }
        if (countDownCircle) {
            countDownCircle->fillAmount = 1.0f - eslapseTime / waitTime;
        }
        co_await engine::WaitForSecondsRealtime(1.0f);
        eslapseTime += 1.0f;
    }
    if (countDownCircle) {
        countDownCircle->gameObject()->SetActive(false);
    }
    if (closeBtn) {
        closeBtn->SetActive(true);
    }
}

void OrbiInterstitialAds::OnClickClose() {
    engine::Destroy(gameObject());
}

void OrbiInterstitialAds::OnClickAds() {
    shouldUpdateAdsStatus = true;
    if (OrbiAdsController* controller = OrbiAdsController::Instance(); controller != nullptr) {
        controller->OnClickAd("interstitial");
    }
}

void OrbiInterstitialAds::OnApplicationPause(bool paused) {
    ReportPromoClickOnResume(paused, shouldUpdateAdsStatus, adsData);
}
