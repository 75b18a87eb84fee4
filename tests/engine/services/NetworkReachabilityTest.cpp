// The device's network reachability: forced by "device.network" for tests and headless runs,
// a value it does not know refused naming the setting, and "detect" agreeing with what the
// system's own interface list says.

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "ServiceFixture.h"
#include "engine/core/Settings.h"
#include "engine/services/Device.h"

namespace {

using engine::Device;
using engine::NetworkReachability;
using engine::Settings;

class NetworkReachabilityTest : public servicetest::ServiceFixture {};

TEST_F(NetworkReachabilityTest, TheSettingForcesEachAnswer) {
    const struct {
        const char* mode;
        NetworkReachability expected;
    } cases[] = {
        {"offline", NetworkReachability::NotReachable},
        {"carrier", NetworkReachability::ReachableViaCarrierDataNetwork},
        {"lan", NetworkReachability::ReachableViaLocalAreaNetwork},
    };
    for (const auto& c : cases) {
        Settings::Apply({{"device", {{"network", c.mode}}}}, "test.json");
        EXPECT_EQ(Device::InternetReachability(), c.expected) << c.mode;
    }
    EXPECT_NE(Settings::Describe().find("device.network (default \"detect\")"), std::string::npos)
        << "--help lists it";
}

TEST_F(NetworkReachabilityTest, AnUnknownValueOrTypeIsAnErrorNamingTheSetting) {
    Settings::Set("device.network", "wifi");
    try {
        Device::InternetReachability();
        ADD_FAILURE() << "an unknown value was taken";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("'device.network'"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("'wifi'"), std::string::npos) << e.what();
    }
    try {
        Settings::Apply({{"device", {{"network", 1}}}}, "test.json");
        ADD_FAILURE() << "a number was taken";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("device.network"), std::string::npos) << e.what();
    }
}

// Whether the system's list, read another way, has an interface other than loopback that is
// up, running and has an IPv4 address.
bool SystemSaysReachable() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return false;
    }
    bool reachable = false;
    for (const ifaddrs* i = list; i != nullptr; i = i->ifa_next) {
        const unsigned flags = i->ifa_flags;
        reachable = reachable || (i->ifa_addr != nullptr && i->ifa_addr->sa_family == AF_INET &&
                                  (flags & IFF_UP) != 0 && (flags & IFF_RUNNING) != 0 &&
                                  (flags & IFF_LOOPBACK) == 0);
    }
    freeifaddrs(list);
    return reachable;
}

TEST_F(NetworkReachabilityTest, DetectIsTheDefaultAndReadsTheDesktopsInterfaces) {
    EXPECT_EQ(Settings::GetString("device.network"), "detect");
    EXPECT_EQ(Device::InternetReachability() != NetworkReachability::NotReachable,
              SystemSaysReachable());
}

}  // namespace
