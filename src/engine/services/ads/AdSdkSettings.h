#pragma once
// The settings of the two simulated ad SDKs, the ad-mediation SDK ("ads.mediation.*") and the
// app-open ad SDK ("ads.app_open.*"). No real ad network is reached from here: like the test
// mode real SDKs offer developers, the SDKs serve test ads whose fill, loading time and
// viewer's answer come from these keys. Shares are 0 to 1; times are seconds of real time.
//
//   ads.test_mode                          serve test ads (true); off, nothing ever fills
//   ads.close_after                        when a simulated viewer closes an ad early (1)
//   ads.mediation.rewarded_fill            share of rewarded video loads that fill (1)
//   ads.mediation.interstitial_fill        share of interstitial loads that fill (1)
//   ads.mediation.banner_fill              share of banner loads that fill (1)
//   ads.mediation.rewarded_load_delay      (2)   ads.mediation.interstitial_load_delay (1.5)
//   ads.mediation.banner_load_delay        (0.3) ads.mediation.rewarded_retry_delay (15)
//   ads.mediation.rewarded_outcome         complete, close or fail (complete)
//   ads.mediation.interstitial_outcome     complete, close or fail (complete)
//   ads.mediation.reward_before_close      the reward event comes before the close (true)
//   ads.mediation.rewarded_duration        length of a test video (5)
//   ads.mediation.interstitial_duration    length of a test interstitial (3)
//   ads.mediation.revenue                  revenue of one impression in USD (0.0123)
//   ads.mediation.revenue_absent           share of impressions reported without one (0.1)
//   ads.mediation.ad_network               ad network named in the impressions (TestNetwork)
//   ads.app_open.fill (1), ads.app_open.load_delay (1), ads.app_open.outcome (complete),
//   ads.app_open.duration (3), ads.app_open.paid_value (6500, micros), ads.app_open.currency
//
// An outcome says what becomes of a show: "complete" the ad is watched to the end, "close" it
// is closed early (after ads.close_after), "fail" it fails to show. In a window a person
// answers complete or close with the test ad's close button; "fail" holds there too.

namespace engine {

// Declares every key with its default; a second call does nothing. The SDKs call it on first
// use; the command line calls it before it reads --config.
void DeclareAdSdkSettings();

// Throws std::runtime_error naming the key when a value is out of its range or not one of
// the outcomes. The SDKs check a value again when they read it.
void CheckAdSdkSettings();

}  // namespace engine
