#include "engine/services/Device.h"

#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string_view>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataDirectory.h"
#include "engine/services/ServiceSettings.h"

namespace engine {
namespace {

constexpr const char* FILE_NAME = "device_id";
constexpr int ID_DIGITS = 32;
constexpr const char* NETWORK_KEY = "device.network";
// How long a detected answer stands, in seconds of real time.
constexpr double DETECT_INTERVAL = 1.0;
// More interfaces than a desktop has; the list lives on the stack.
constexpr size_t MAX_INTERFACES = 64;

// Not the game's generator: drawing from it would change every seeded replay.
std::string NewIdentifier() {
    std::random_device source;
    std::uniform_int_distribution<int> digit(0, 15);
    std::string id;
    for (int i = 0; i < ID_DIGITS; ++i) {
        id += "0123456789abcdef"[digit(source)];
    }
    return id;
}

// Mobile data links: the names modem drivers give their interfaces.
bool IsCarrierInterface(std::string_view name) {
    return name.starts_with("ww") || name.starts_with("ppp") || name.starts_with("rmnet");
}

// Asks the kernel for the interfaces with an IPv4 address, through a socket and fixed buffers:
// no shell, no file and no allocation. Any wired or wireless link counts as a local network;
// only mobile data links count as the carrier's.
NetworkReachability DetectReachability() {
    const int probe = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (probe < 0) {
        Log::Warning("Cannot read the network interfaces ({}); counting the device as offline",
                     std::strerror(errno));
        return NetworkReachability::NotReachable;
    }
    std::array<ifreq, MAX_INTERFACES> entries{};
    ifconf list{};
    list.ifc_len = static_cast<int>(sizeof(entries));
    list.ifc_req = entries.data();
    NetworkReachability found = NetworkReachability::NotReachable;
    if (::ioctl(probe, SIOCGIFCONF, &list) != 0) {
        Log::Warning("Cannot list the network interfaces ({}); counting the device as offline",
                     std::strerror(errno));
    } else {
        const size_t count = static_cast<size_t>(list.ifc_len) / sizeof(ifreq);
        for (size_t i = 0; i < count; ++i) {
            ifreq state = entries[i];
            if (::ioctl(probe, SIOCGIFFLAGS, &state) != 0) {
                continue;  // gone since it was listed
            }
            const int flags = state.ifr_flags;
            if ((flags & IFF_UP) == 0 || (flags & IFF_RUNNING) == 0 ||
                (flags & IFF_LOOPBACK) != 0) {
                continue;
            }
            const std::string_view name(entries[i].ifr_name,
                                        ::strnlen(entries[i].ifr_name, IFNAMSIZ));
            if (!IsCarrierInterface(name)) {
                found = NetworkReachability::ReachableViaLocalAreaNetwork;
                break;
            }
            found = NetworkReachability::ReachableViaCarrierDataNetwork;
        }
    }
    ::close(probe);
    return found;
}

NetworkReachability DetectedReachability() {
    static NetworkReachability kept = NetworkReachability::NotReachable;
    static double keptAt = -1.0;
    const double now = Time::realtimeSinceStartup();
    // A new world starts its clock again at 0: that too asks afresh.
    if (keptAt < 0.0 || now < keptAt || now - keptAt >= DETECT_INTERVAL) {
        kept = DetectReachability();
        keptAt = now;
    }
    return kept;
}

}  // namespace

std::string Device::UniqueIdentifier() {
    DeclareServiceSettings();
    if (std::string configured = Settings::GetString("device.id"); !configured.empty()) {
        return configured;
    }
    const std::filesystem::path file = DataDirectory::Get() / FILE_NAME;
    if (const std::optional<std::string> kept = AtomicFile::ReadAll(file)) {
        if (!kept->empty()) {
            return *kept;
        }
    }
    std::string id = NewIdentifier();
    DataDirectory::Ensure();
    AtomicFile::Write(file, id);
    return id;
}

NetworkReachability Device::InternetReachability() {
    DeclareServiceSettings();
    // By reference: asked every frame, it must not copy the string.
    const std::string& mode = Settings::Get(NETWORK_KEY).get_ref<const std::string&>();
    if (mode == "detect") {
        return DetectedReachability();
    }
    if (mode == "offline") {
        return NetworkReachability::NotReachable;
    }
    if (mode == "carrier") {
        return NetworkReachability::ReachableViaCarrierDataNetwork;
    }
    if (mode == "lan") {
        return NetworkReachability::ReachableViaLocalAreaNetwork;
    }
    throw std::runtime_error(fmt::format(
        "setting '{}' must be detect, offline, carrier or lan, not '{}'", NETWORK_KEY, mode));
}

}  // namespace engine
