/*
 * Carries one rewarded video view from Spawn to OnClickClose. Spawn copies the template and passes
 * the element and both callbacks to Init, before Start needs the element. Start plays the video if
 * its file is there and starts the countdown either way. CountDown advances eslapseTime, which
 * OnClickClose later checks to decide on the reward.
 */
#include "ads/orbi/OrbiVideoAds.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "ads/orbi/OrbiAdsController.h"
#include "ads/orbi/PromoClick.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

OrbiVideoAds* OrbiVideoAds::Spawn(const AdsElement& element, AdCallback rewarded,
                                  AdCallback closed) const {
    if (!source.build) {
        engine::Log::Error("The video ad '{}' has nothing to make a copy from", name());
        return nullptr;
    }
    engine::GameObject* copy = engine::Instantiate(source);
    auto* view = copy->GetComponent<OrbiVideoAds>();
    view->Init(element, std::move(rewarded), std::move(closed));
    return view;
}

void OrbiVideoAds::Init(const AdsElement& element, AdCallback rewarded, AdCallback closed) {
    adsData = element;
    onCloseAndReward = std::move(rewarded);
    onClose = std::move(closed);
}

void OrbiVideoAds::Start() {
    const OrbiAdsController* controller = OrbiAdsController::Instance();
    const std::filesystem::path media =
        controller != nullptr ? controller->MediaPath(adsData) : std::filesystem::path();
    std::error_code error;
    // A missing file, a path that cannot be examined or no player only skips the playback.
    if (!media.empty() && std::filesystem::is_regular_file(media, error) && videoPlayer) {
        videoPlayer->url = media;
        videoPlayer->Play();
    }
    StartRoutine(CountDown());
}

engine::Routine OrbiVideoAds::CountDown() {
    eslapseTime = 0.0f;
    waitTime = WAIT_SECONDS;
    if (closeBtn) {
        closeBtn->SetActive(false);
    }
    // The passes at 0 to 9 show 10 down to 1, with the ring going from 1 to 0.1; the step after
    // the last wait makes eslapseTime 10 and ends the loop.
    while (eslapseTime < waitTime) {
        if (countDownText) {
            countDownText->text = fmt::format("{:.0f}", waitTime - eslapseTime);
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
    if (installBtn) {
        installBtn->SetActive(true);
    }
}

void OrbiVideoAds::OnClickClose() {
    // A second press in the frame the view is going away must not reward twice.
    if (closed_) {
        return;
    }
    // Set before the callbacks run, so a callback that leads back here returns at once.
    closed_ = true;
    // A finished count has eslapseTime 10, above 9, and rewards; during the last second it is
    // exactly 9 and does not.
    if (eslapseTime > waitTime - 1.0f && onCloseAndReward) {
        onCloseAndReward();
    }
    if (onClose) {
        onClose();
    }
    engine::Destroy(gameObject());
}

void OrbiVideoAds::OnClickAds() {
    // Raised before the controller acts, so the click is already noted when the player leaves.
    shouldUpdateAdsStatus = true;
    if (OrbiAdsController* controller = OrbiAdsController::Instance(); controller != nullptr) {
        controller->OnClickAd("reward");
    }
}

void OrbiVideoAds::OnApplicationPause(bool paused) {
    ReportPromoClickOnResume(paused, shouldUpdateAdsStatus, adsData);
}
