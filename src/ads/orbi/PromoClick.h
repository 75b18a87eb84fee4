#pragma once
// What the in-house ad views share about clicks. A click takes the player out of the game (to
// the promoted game's page), so it is reported to the campaign server when the game comes
// back to the foreground: one report however many clicks came before, and none while the
// player has not left.

#include "ads/orbi/AdsCampaign.h"

// The element's type as the status report carries it; 0 for a type that is not a number.
int PromoTypeNumber(const AdsElement& element);

// For OnApplicationPause: on the way back (`paused` false) with a click still to report, sends
// the click report for `shown` and clears the flag.
void ReportPromoClickOnResume(bool paused, bool& shouldUpdateAdsStatus, const AdsElement& shown);
