#pragma once
// The settings of the platform-service stand-ins. The command line declares them before it
// reads --config; each service declares them again on first use (a second declaration is
// ignored), so a service used before that still finds its keys.
//
//   remote_config.url           address of a JSON object of string values; "" = offline
//   remote_config.timeout       seconds of real time a fetch waits for its answer (5)
//   remote_config.delay         seconds of real time before an answer is handed over (0)
//   remote_config.fetch         "normal", "fail" (faults at once) or "never" (no answer at all)
//   remote_config.dependencies  status the dependency check reports; only "available" passes
//   remote_config.values        with no address: the answer, served without a network
//   device.id                   this device's identifier; "" = made once, kept in the data dir
//   device.network              "detect" (the desktop's interfaces), "offline", "carrier" or "lan"
//   device.model                this device's model; "" = what the desktop calls itself
//   support.email               where the players' feedback mails go

namespace engine {

void DeclareServiceSettings();

}  // namespace engine
