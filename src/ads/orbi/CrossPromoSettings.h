#pragma once
// The settings of the in-house cross-promotion network:
//
//   crosspromo.base_url         scheme and host of the campaign server; "" = no request, the
//                               kept list is offered (default: the build's SA_CROSSPROMO_BASE_URL)
//   crosspromo.app_key          the game's key on the campaign server
//   crosspromo.package_name     the game's own package name, the site of attribution records
//   crosspromo.timeout          seconds a list request or status report may take in all (10)
//   crosspromo.media_timeout    seconds one media download may take in all (120)
//   crosspromo.stall_seconds    seconds an answer may stay under 100 bytes/s before it fails (10)
//   crosspromo.max_media_bytes  the largest media file downloaded (16 MiB)
//   crosspromo.max_list_bytes   the largest campaign list accepted (1 MiB)
//   crosspromo.max_campaigns    the most campaigns in a list (256)
//   crosspromo.max_elements     the most media files of one campaign (32)

// Declares these keys; a second call does nothing. The controller calls it when it is made;
// the command line calls it before it reads --config.
void DeclareCrossPromoSettings();
