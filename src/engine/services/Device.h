#pragma once
// What the game may know about the device it runs on. The identifier is stable: the setting
// "device.id" when set, otherwise one made from random bytes on first use and kept in
// "device_id" in the data directory. Used by the test-device check of the remote
// configuration and by the ad and cross-promotion reports.
//
// Network reachability follows the setting "device.network": "detect" reads the desktop's own
// state (an interface other than loopback that is up, running and has an address), "offline",
// "carrier" and "lan" force an answer for tests and headless runs. The connectivity gate asks
// every frame, so a detected answer is kept for a second of real time and reading it never
// allocates.

#include <string>

namespace engine {

enum class NetworkReachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork
};

class Device {
  public:
    // Throws std::runtime_error when a new identifier cannot be kept in the data directory.
    static std::string UniqueIdentifier();
    // Throws std::runtime_error naming the setting when "device.network" is none of its four
    // values.
    static NetworkReachability InternetReachability();
};

}  // namespace engine
