#include "engine/services/Device.h"

#include <fcntl.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/io/DataDirectory.h"
#include "engine/io/DataFile.h"
#include "engine/services/ServiceSettings.h"

namespace engine {
namespace {

constexpr const char* FILE_NAME = "device_id";
constexpr int ID_DIGITS = 32;
// An identifier is a line of text; a file far larger is not one.
constexpr std::size_t MAX_ID_BYTES = 4096;
constexpr const char* NETWORK_KEY = "device.network";
// How long a detected answer stands, in seconds of real time.
constexpr double DETECT_INTERVAL = 1.0;
// More interfaces than a desktop has; the list lives on the stack.
constexpr size_t MAX_INTERFACES = 64;
constexpr const char* MODEL_KEY = "device.model";
// Where desktops and boards write down what they are, most telling first.
constexpr std::array<const char*, 2> MODEL_FILES = {"/sys/devices/virtual/dmi/id/product_name",
                                                    "/sys/firmware/devicetree/base/model"};
// Links that can only show a page or start a mail: nothing that runs a program or opens a file.
constexpr std::array<std::string_view, 3> LINK_SCHEMES = {"mailto", "http", "https"};
constexpr const char* LINK_PROGRAM = "xdg-open";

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

// The first line of a small system file without the spaces around it; a device-tree string
// ends at its NUL. Empty when the file is missing or unreadable.
std::string FirstLine(const char* path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    line = line.substr(0, line.find('\0'));
    const size_t first = line.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    return line.substr(first, line.find_last_not_of(" \t\r\n") - first + 1);
}

std::string DetectModel() {
    for (const char* path : MODEL_FILES) {
        if (std::string model = FirstLine(path); !model.empty()) {
            return model;
        }
    }
    utsname host{};
    if (::uname(&host) == 0 && host.machine[0] != '\0') {
        return host.machine;
    }
    return "unknown";
}

// The identifier of the run, once read or made; a new one that could not be kept yet is
// written again with the next question, so that it stays the same however the disk behaves.
struct Identity {
    std::filesystem::path file;
    std::string id;
    bool unsaved = false;
    bool leftAlone = false;
};

Identity& KeptIdentity() {
    static Identity identity;
    return identity;
}

LinkHandler& Handler() {
    static LinkHandler handler = LinkHandler::TraceOnly;
    return handler;
}

bool IsControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

// Why `url` may not leave the game; none when it may.
std::optional<std::string_view> Refusal(std::string_view url) {
    for (const char c : url) {
        if (IsControl(c)) {
            return "it holds a control character";
        }
    }
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos) {
        return "it names no scheme";
    }
    const std::string_view scheme = url.substr(0, colon);
    for (const std::string_view allowed : LINK_SCHEMES) {
        if (scheme.size() == allowed.size() &&
            std::equal(scheme.begin(), scheme.end(), allowed.begin(), [](char a, char b) {
                return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
            })) {
            return std::nullopt;
        }
    }
    return "only mailto:, http: and https: links are opened";
}

// The link as a log line can show it: control characters as \xNN, so a refused link cannot
// forge lines of its own.
std::string Printable(std::string_view url) {
    std::string shown;
    for (const char c : url) {
        if (IsControl(c)) {
            shown += fmt::format("\\x{:02X}", static_cast<unsigned char>(c));
        } else {
            shown += c;
        }
    }
    return shown;
}

void TraceLink(const std::string& url, std::string_view result) {
    Trace::Write("url", {{"url", url}, {"result", result}});
}

// Starts the desktop's handler with the link as its one argument, in a process group of its
// own (a Ctrl-C that stops the game leaves the player's mail alone), with its input away from
// the game's terminal. A signal the game ignores would stay ignored across exec, so the
// handler gets the defaults back.
void StartHandler(const std::string& url) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigset_t unblocked;
    sigemptyset(&unblocked);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &unblocked);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
    std::string program = LINK_PROGRAM;
    std::string argument = url;
    std::array<char*, 3> argv = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    const int error =
        ::posix_spawnp(&child, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        Log::Warning("Cannot start {} to open {}: {}", program, url, std::strerror(error));
        TraceLink(url, "failed");
        return;
    }
    Log::Info("Opening {} with {}", url, program);
    TraceLink(url, "started");
    // The handler may stay open as long as the mail does; the frame loop never waits for it.
    try {
        std::thread([child] {
            while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
                // a signal came first: the handler has not ended yet
            }
        }).detach();
    } catch (const std::system_error& e) {
        Log::Warning("The link's handler will be reaped only when the game ends: {}", e.what());
    }
}

}  // namespace

std::string Device::UniqueIdentifier() {
    DeclareServiceSettings();
    if (std::string configured = Settings::GetString("device.id"); !configured.empty()) {
        return configured;
    }
    Identity& identity = KeptIdentity();
    const std::filesystem::path file = DataDirectory::Get() / FILE_NAME;
    if (identity.file != file) {
        identity = Identity{};
        identity.file = file;
        try {
            if (std::optional<std::string> kept =
                    DataFile::Read(file, MAX_ID_BYTES, "a new identifier is made")) {
                identity.id = std::move(*kept);
            }
        } catch (const std::exception&) {
            // Logged where it failed; the file stays as it is and this run's identifier is new.
            identity.leftAlone = true;
        }
        if (identity.id.empty()) {
            identity.id = NewIdentifier();
            identity.unsaved = true;
        }
    }
    if (identity.unsaved && !identity.leftAlone) {
        try {
            DataDirectory::Ensure();
            identity.unsaved = !DataFile::Write(file, identity.id);
        } catch (const std::exception& e) {
            DataFile::WriteFailed(file, e.what());
        }
    }
    return identity.id;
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

std::string Device::Model() {
    DeclareServiceSettings();
    if (std::string configured = Settings::GetString(MODEL_KEY); !configured.empty()) {
        return configured;
    }
    return DetectModel();
}

void Device::OpenURL(const std::string& url) {
    if (const std::optional<std::string_view> refusal = Refusal(url)) {
        Log::Warning("Refused to open the link \"{}\": {}", Printable(url), *refusal);
        TraceLink(url, "refused");
        return;
    }
    if (Handler() == LinkHandler::TraceOnly) {
        Log::Info("Not opening {}: no window to open it from", url);
        TraceLink(url, "traced");
        return;
    }
    StartHandler(url);
}

void Device::SetLinkHandler(LinkHandler handler) {
    Handler() = handler;
}

namespace {

std::function<void()>& BackgroundHandler() {
    static std::function<void()> handler;
    return handler;
}

}  // namespace

void Device::GoToBackground() {
    if (BackgroundHandler()) {
        BackgroundHandler()();
    }
}

void Device::SetBackgroundHandler(std::function<void()> handler) {
    BackgroundHandler() = std::move(handler);
}

}  // namespace engine
