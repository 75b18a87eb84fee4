#include "ads/orbi/CrossPromoSettings.h"

#include "engine/core/Settings.h"

void DeclareCrossPromoSettings() {
    static bool declared = false;
    if (declared) {
        return;
    }
    declared = true;
    using engine::Settings;
    Settings::Declare("crosspromo.base_url", SA_CROSSPROMO_BASE_URL,
                      "scheme and host of the cross-promotion campaign server; empty means no "
                      "request is made and the campaigns kept on the device are offered");
    Settings::Declare("crosspromo.app_key", "slidearena-desktop",
                      "the game's app key on the campaign server");
    Settings::Declare("crosspromo.package_name", "game.slidearena",
                      "the game's own package name, sent as the site of attribution records");
    Settings::Declare("crosspromo.timeout", 10.0,
                      "seconds of wall time a campaign-list request or status report may take");
    Settings::Declare("crosspromo.media_timeout", 120.0,
                      "seconds of wall time one media download may take");
    Settings::Declare("crosspromo.stall_seconds", 10.0,
                      "seconds a campaign-server answer may arrive slower than 100 bytes a "
                      "second before it is given up");
    // A ten-second portrait video at phone quality is 3 to 6 MB; four times that leaves room
    // for a richer encode while bounding what a hostile server can make the game hold in
    // memory (a download is kept whole in memory until it is written).
    Settings::Declare("crosspromo.max_media_bytes", 16 << 20,
                      "the largest media file the game downloads, in bytes; a larger one is cut "
                      "off while it arrives");
    Settings::Declare("crosspromo.max_list_bytes", 1 << 20,
                      "the largest campaign list the game accepts, in bytes");
    Settings::Declare("crosspromo.max_campaigns", 256,
                      "the most campaigns a list may hold before it is refused");
    Settings::Declare("crosspromo.max_elements", 32,
                      "the most media files one campaign may hold before the list is refused");
}
