/*
 * Turns a click remembered by an ad view into one report, sent when the game resumes.
 */
#include "ads/orbi/PromoClick.h"

#include <charconv>

#include "ads/orbi/OrbiAdsController.h"

namespace {

constexpr int ACT_CLICK = 2;

}  // namespace

int PromoTypeNumber(const AdsElement& element) {
    int number = 0;
    const char* end = element.type.data() + element.type.size();
    const auto [at, error] = std::from_chars(element.type.data(), end, number);
    // The whole text has to be a number: "12" gives 12, while "12a" stops early and gives 0, as
    // does an empty type.
    return error == std::errc() && at == end ? number : 0;
}

void ReportPromoClickOnResume(bool paused, bool& shouldUpdateAdsStatus, const AdsElement& shown) {
    if (paused || !shouldUpdateAdsStatus) {
        return;
    }
    // Cleared before the controller is looked up, so without one the click is dropped, not kept
    // for the next resume.
    shouldUpdateAdsStatus = false;
    if (OrbiAdsController* controller = OrbiAdsController::Instance(); controller != nullptr) {
        controller->UpdateAdsCampaign(shown.id, ACT_CLICK, PromoTypeNumber(shown));
    }
}
