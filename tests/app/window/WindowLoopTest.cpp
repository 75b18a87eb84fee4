// The game in a real window on a virtual X display. Each run opens the window on its own
// display, plays a short script of pointer presses, drags and taps, saves a picture of the
// window's frame and stops: the first launch reaches the tutorial, the menu's Play opens the
// start panel, and a match runs under a dragged finger. Each picture must show a drawn screen
// (neither black nor one plain colour) and the trace must have the expected scene active.
//
// The script's pointer steps enter the game where the window's own mouse and touch events do
// (the engine's pointer input), so they play as a person's presses would.
//
// Where no virtual X server can be started the test is skipped and says why.

#include <gtest/gtest.h>

#include <SDL_image.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/DataManager.h"
#include "support/Program.h"
#include "support/Scratch.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

const char* const XVFB = "/usr/bin/Xvfb";
constexpr int FIRST_DISPLAY = 77;
constexpr int LAST_DISPLAY = 99;

// A virtual X server on the first free display number, stopped again at the end.
class VirtualDisplay {
  public:
    explicit VirtualDisplay(const fs::path& log) {
        if (!fs::exists(XVFB)) {
            reason_ = std::string("no X server to start: ") + XVFB + " is missing (install xvfb)";
            return;
        }
        for (int number = FIRST_DISPLAY; number <= LAST_DISPLAY; ++number) {
            if (fs::exists("/tmp/.X" + std::to_string(number) + "-lock")) {
                continue;
            }
            const std::string name = ":" + std::to_string(number);
            pid_ = testing_support::StartProgram(
                XVFB, {name, "-screen", "0", "540x960x24", "-nolisten", "tcp"}, log);
            if (pid_ > 0 && Ready(number)) {
                name_ = name;
                return;
            }
            Stop();
        }
        reason_ = "Xvfb did not start on any of displays :" + std::to_string(FIRST_DISPLAY) +
                  " to :" + std::to_string(LAST_DISPLAY) + ": " + testing_support::ReadAll(log);
    }
    ~VirtualDisplay() { Stop(); }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    const std::optional<std::string>& name() const { return name_; }
    const std::string& reason() const { return reason_; }

  private:
    // The server is up once its socket is there; a server that exits lost the display.
    bool Ready(int number) const {
        const fs::path socket = "/tmp/.X11-unix/X" + std::to_string(number);
        for (int tries = 0; tries < 100; ++tries) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                return false;
            }
            if (fs::exists(socket)) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    void Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

    pid_t pid_ = -1;
    std::optional<std::string> name_;
    std::string reason_;
};

// How many distinct colours a picture has, on a coarse grid; a black or plain picture has one.
size_t Colours(const fs::path& file) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (loaded == nullptr) {
        ADD_FAILURE() << file << ": " << IMG_GetError();
        return 0;
    }
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    std::set<Uint32> colours;
    const auto* pixels = static_cast<const Uint8*>(image->pixels);
    for (int y = 0; y < image->h; y += 8) {
        for (int x = 0; x < image->w; x += 8) {
            Uint32 pixel = 0;
            std::memcpy(&pixel, pixels + y * image->pitch + x * 4, sizeof pixel);
            colours.insert(pixel);
        }
    }
    SDL_FreeSurface(image);
    return colours.size();
}

std::vector<std::string> ActiveScenes(const std::vector<Json>& trace) {
    std::vector<std::string> scenes;
    for (const Json& line : trace) {
        if (line["kind"] == "scene" && line["op"] == "active") {
            scenes.push_back(line["name"]);
        }
    }
    return scenes;
}

Json Pointer(double at, const char* kind, int x, int y) {
    return {{"at", at}, {"do", kind}, {"x", x}, {"y", y}};
}

struct WindowRun {
    const char* name;
    std::vector<std::string> arguments;  // besides the data directory, trace and script
    Json script;
    double shotAt;
    const char* scene;  // the scene active last, in which the picture was taken
};

class WindowLoopTest : public ::testing::Test {
  protected:
    testing_support::ScratchHome scratch;
};

TEST_F(WindowLoopTest, EachScreenDrawsInAWindowUnderScriptedPointerInput) {
    VirtualDisplay display(scratch.Path() / "xvfb.log");
    if (!display.name()) {
        GTEST_SKIP() << display.reason();
    }
    const std::vector<WindowRun> runs = {
        // A first launch: the splash, then the tutorial's welcome card.
        {"first-launch", {}, Json::array(), 6.0, "Tutorial"},
        // A player who finished the tutorial: the splash with the app-open ad, closed, then the
        // menu, where a tap on Play opens the start panel.
        {"menu-play",
         {},
         Json::array({Json{{"at", 5.5}, {"do", "ad"}, {"answer", "close"}},
                      Json{{"at", 6.5}, {"do", "click"}, {"target", "Play"}}}),
         7.5,
         "MainMenu"},
        // A match: a finger lands low on the screen, drags up and right, and lifts to slide.
        {"match-drag",
         {"--scene", "3"},
         Json::array({Pointer(4.0, "pointer_down", 270, 820),
                      Pointer(4.3, "pointer_move", 330, 740),
                      Pointer(5.3, "pointer_up", 330, 740)}),
         5.0,
         "3"},
    };
    testing_support::ScopedEnv onDisplay("DISPLAY", *display.name());
    testing_support::ScopedEnv noSound("SDL_AUDIODRIVER", "dummy");
    // In the sanitizer build: the X and D-Bus client libraries that a real display brings keep
    // a few allocations to the end of the process. The game's own leaks are looked for in the
    // headless runs, which load none of them.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    testing_support::ScopedEnv displayLibraries(
        "ASAN_OPTIONS", std::string(sanitizer != nullptr ? sanitizer : "") + ":detect_leaks=0");
    for (const WindowRun& run : runs) {
        const fs::path dir = scratch.Path() / run.name;
        const fs::path data = dir / "data";
        fs::create_directories(data);
        if (run.arguments.empty() && !run.script.empty()) {
            GameData finished;
            finished.tutorials = {0};
            const std::vector<std::uint8_t> bytes = DataManager::EncodeRecord(finished);
            std::ofstream(data / "data.dat", std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        }
        std::ofstream(dir / "script.json") << run.script.dump();
        std::vector<std::string> arguments = run.arguments;
        arguments.insert(
            arguments.end(),
            {"--data-dir", data.string(), "--trace", (dir / "t.jsonl").string(), "--script",
             (dir / "script.json").string(), "--screenshot", (dir / "shot.png").string(),
             "--screenshot-at", std::to_string(run.shotAt), "--max-seconds",
             std::to_string(run.shotAt + 1.0), "--run-in-background"});
        ASSERT_EQ(testing_support::RunProgram(SA_PROGRAM, arguments, dir / "stderr"), 0)
            << run.name << ": " << testing_support::ReadAll(dir / "stderr");
        const std::vector<Json> trace = testing_support::ReadTrace(dir / "t.jsonl");
        const std::vector<std::string> scenes = ActiveScenes(trace);
        ASSERT_FALSE(scenes.empty()) << run.name;
        EXPECT_EQ(scenes.back(), run.scene) << run.name;
        ASSERT_TRUE(fs::exists(dir / "shot.png")) << run.name << " saved no picture";
        EXPECT_GT(Colours(dir / "shot.png"), 16u) << run.name << " drew a plain picture";
        for (const Json& line : trace) {
            // No configuration server answers in a test run; anything else is a fault.
            EXPECT_FALSE(line["kind"] == "log" && line["level"] == "error" &&
                         line["message"] != "cant fetch remote config")
                << run.name << ": " << line.dump();
        }
    }
}

}  // namespace
