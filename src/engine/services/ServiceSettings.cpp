/*
 * Registers the platform services' keys with Settings, each with a default and a help text, so
 * that a service finds a value even where no configuration gave one. One function does it all and
 * turns into a plain return after its first run.
 */
#include "engine/services/ServiceSettings.h"

#include "engine/core/Settings.h"

namespace engine {

void DeclareServiceSettings() {
    // The services call this on every use; the keys need declaring only once.
    static bool declared = false;
    if (declared) {
        return;
    }
    // Raised before the declarations, so the list is gone through at most once. Nothing locks the
    // flag, so callers are expected on one thread.
    declared = true;
    Settings::Declare("remote_config.url", "",
                      "address of the remote configuration, a JSON object of string values; "
                      "empty means offline");
    Settings::Declare("remote_config.timeout", 5.0,
                      "seconds of real time a remote-configuration fetch waits for its answer");
    Settings::Declare("remote_config.delay", 0.0,
                      "seconds of real time before a remote-configuration answer is handed over");
    Settings::Declare("remote_config.fetch", "normal",
                      "remote-configuration fetches: normal, fail (fault at once) or never "
                      "(no answer at all)");
    Settings::Declare("remote_config.dependencies", "available",
                      "status reported by the services' dependency check; anything but "
                      "available fails it");
    // An explicit empty object, since a default-made nlohmann::json would be null: with nothing
    // configured the answer is an object with no values in it.
    Settings::Declare("remote_config.values", nlohmann::json::object(),
                      "with no address: the remote values (strings) a fetch answers with");
    Settings::Declare("device.id", "",
                      "this device's identifier; empty means one made once and kept in the "
                      "data directory");
    Settings::Declare("device.network", "detect",
                      "network reachability: detect (the desktop's own state), offline, carrier "
                      "(mobile data) or lan");
    Settings::Declare("device.model", "",
                      "this device's model; empty means what the desktop calls itself (its "
                      "product name, else its board, else its processor type)");
    Settings::Declare("support.email", "support@slidearena.game",
                      "the address the players' feedback mails are written to");
}

}  // namespace engine
