#pragma once
// What the game may know about the device it runs on. The identifier is stable: the setting
// "device.id" when set, otherwise one made from random bytes on first use and kept in
// "device_id" in the data directory (a file there that cannot be read is moved aside, and a
// new identifier that cannot be written yet stays the run's and is written when it can). Used by
// the test-device check of the remote configuration and by the ad and cross-promotion reports.
//
// Network reachability follows the setting "device.network": "detect" reads the desktop's own
// state (an interface other than loopback that is up, running and has an address), "offline",
// "carrier" and "lan" force an answer for tests and headless runs. The connectivity gate asks
// every frame, so a detected answer is kept for a second of real time and reading it never
// allocates.
//
// The model is the setting "device.model" when set, otherwise what the desktop calls itself
// (its firmware's product name, a board's device-tree model, or at least its processor type).
//
// OpenURL hands a link to the system: only mailto:, http: and https: links with no control
// characters, so nothing the game builds can start a program or reach a file. Every link
// asked for is traced as a "url" line with `url` and `result` ("refused", "traced",
// "started" or "failed"). Only a windowed run starts the desktop's handler (xdg-open, as
// a program of its own, never through a shell); everywhere else, tests and headless runs
// included, links are traced and logged and go no further.
//
// GoToBackground is what follows a link to another game's page on a phone: the game leaves the
// front. The window backend installs the handler (it minimises the window, so the game pauses
// until the player brings it back); without one, in tests and headless runs, nothing happens.

#include <functional>
#include <string>

namespace engine {

// Where OpenURL sends the links it accepts.
enum class LinkHandler { TraceOnly, System };

enum class NetworkReachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork
};

class Device {
  public:
    // Never fails: a disk that cannot keep the identifier is logged once (DataFile).
    static std::string UniqueIdentifier();
    // Throws std::runtime_error naming the setting when "device.network" is none of its four
    // values.
    static NetworkReachability InternetReachability();
    static std::string Model();

    // Never waits for the handler: it is reaped on a thread of its own when it ends.
    static void OpenURL(const std::string& url);
    // TraceOnly until the program says it has a person in front of a window.
    static void SetLinkHandler(LinkHandler handler);

    static void GoToBackground();
    // Empty removes it.
    static void SetBackgroundHandler(std::function<void()> handler);
};

}  // namespace engine
