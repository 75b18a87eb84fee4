#pragma once
// What the game may know about the device it runs on. The identifier is stable: the setting
// "device.id" when set, otherwise one made from random bytes on first use and kept in
// "device_id" in the data directory. Used by the test-device check of the remote
// configuration and by the ad and cross-promotion reports.

#include <string>

namespace engine {

class Device {
  public:
    // Throws std::runtime_error when a new identifier cannot be kept in the data directory.
    static std::string UniqueIdentifier();
};

}  // namespace engine
