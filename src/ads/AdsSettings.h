#pragma once
// The game's own ad settings, beside those of the simulated SDKs (AdSdkSettings.h):
//
//   ads.mediation.android_app_key   the game's app key with the mediation SDK on Android
//   ads.mediation.ios_app_key       the key for the other mobile platform (unused here)
//   ads.app_open.ad_unit_id         the app-open ad unit
//   ads.app_open.test_device_id     the test device of the app-open requests; "" = this one

// Declares these keys and the SDKs' own; a second call does nothing. The adapters call it
// when they are made; the command line calls it before it reads --config.
void DeclareAdsSettings();
