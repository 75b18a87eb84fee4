#include "app/App.h"

#include <unistd.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <random>

#include <fmt/format.h>

#include "ads/AdsSettings.h"
#include "ads/orbi/CrossPromoSettings.h"
#include "app/GameScenes.h"
#include "autopilot/Autopilot.h"
#include "data/ResetPlayerData.h"
#include "data/SaveStress.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/io/DataDirectory.h"
#include "engine/io/Preferences.h"
#include "engine/media/VideoPlayer.h"
#include "engine/render/JoystickScript.h"
#include "engine/script/FramePump.h"
#include "engine/script/Script.h"
#include "engine/services/Device.h"
#include "engine/services/ServiceSettings.h"
#include "engine/services/ads/AdScript.h"
#include "engine/services/ads/AdSdkSettings.h"
#include "engine/services/ads/TestAdScreen.h"
#include "engine/ui/UiScript.h"
#include "foundation/SaveHook.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/sdl/FrameBuffer.h"
#include "platform/sdl/RenderSystem.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/audio/SdlAudioDevice.h"
#include "simulate/MatchRecorder.h"
#include "simulate/Simulator.h"

#ifndef SA_VERSION
#define SA_VERSION "0.0.0"
#endif

namespace app {
namespace {

struct Options {
    bool headless = false;
    std::optional<double> maxSeconds;
    std::optional<double> frameDt;
    std::optional<std::string> seed;
    std::string dataDir;
    std::string config;
    std::string scene;
    std::string script;
    std::string trace;
    bool verbose = false;
    bool resetData = false;
    bool yes = false;
    std::string window;  // "WxH"
    bool fullscreen = false;
    std::string screenshot;
    std::optional<double> screenshotAt;
    bool runInBackground = false;
    bool autoplay = false;
    SimulateFlags simulate;
};

// The window (or headless, the virtual screen) size of --window.
struct ScreenSize {
    int width = 540;
    int height = 960;
};

ScreenSize ParseWindowSize(const std::string& text) {
    ScreenSize size;
    char separator = 0;
    char rest = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &size.width, &separator, &size.height, &rest) != 3 ||
        (separator != 'x' && separator != 'X') || size.width < 100 || size.height < 100 ||
        size.width > 8192 || size.height > 8192) {
        throw std::runtime_error(fmt::format(
            "--window: '{}' is not a size like 540x960 (100 to 8192 pixels each way)", text));
    }
    return size;
}

void DeclareSettings() {
    engine::Settings::Declare("seed", -1, "seed of the random generator; -1 draws one");
    // Frames of no length never reach --max-seconds, and frames of more than a second skip the
    // whole run; the flag and the setting share the range.
    engine::Settings::Declare("frame_dt", 1.0 / 60.0,
                              "length of one headless frame in seconds of virtual time",
                              engine::SettingRange{0.0001, 1.0});
    engine::Settings::Declare("verbose", false, "log information lines to stderr too");
    engine::DeclareServiceSettings();
    DeclareAdsSettings();
    DeclareCrossPromoSettings();
    SaveStress::DeclareSettings();
    engine::SdlBackend::DeclareSettings();
    engine::SdlAudioDevice::DeclareSettings();
    Autopilot::DeclareSettings();
    DeclareSimulateSettings();
}

// The seed of --seed: a whole number from 0 up. (The setting "seed" also takes -1, for a
// seed drawn at random, which is what leaving the flag out already means.)
int64_t ParseSeed(const std::string& text) {
    int64_t seed = -1;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, seed);
    if (error != std::errc() || stop != end || seed < 0) {
        throw std::runtime_error(fmt::format("--seed: '{}' is not a whole number from 0 to {}",
                                             text, std::numeric_limits<int64_t>::max()));
    }
    return seed;
}

bool HasQuitStep(const engine::Script& script) {
    return std::any_of(script.steps().begin(), script.steps().end(),
                       [](const engine::ScriptStep& step) { return step.kind == "quit"; });
}

std::string SceneNames(const engine::World& world) {
    std::string names;
    for (const std::string& name : world.scenes().Names()) {
        names += names.empty() ? name : ", " + name;
    }
    return names;
}

int Fail(const std::string& message) {
    fmt::print(stderr, "slidearena: {}\n", message);
    return 2;
}

}  // namespace

int Run(const std::vector<std::string>& arguments) {
    DeclareSettings();
    engine::Settings::ResetValues();
    engine::RegisterUiScriptSteps();
    engine::RegisterAdScriptStep();
    engine::RegisterJoystickStep();
    Options options;
    CLI::App cli{
        "Slide Arena: a top-down arena brawler. Steer with the joystick, lift the "
        "finger to slide and knock the others down.",
        "slidearena"};
    cli.set_version_flag("--version", std::string("slidearena ") + SA_VERSION);
    cli.add_flag("--headless", options.headless, "run without a window, on a virtual clock");
    cli.add_option("--max-seconds", options.maxSeconds,
                   "stop after this many seconds of real (virtual, when headless) time");
    cli.add_option("--frame-dt", options.frameDt,
                   "headless frame length in seconds (1/60; 0.0001 to 1)");
    cli.add_option("--seed", options.seed, "seed of the random generator, for replays");
    cli.add_option("--data-dir", options.dataDir, "where the save, preferences and log live");
    cli.add_option("--config", options.config, "JSON settings file")->check(CLI::ExistingFile);
    cli.add_option("--scene", options.scene, "start straight in this scene (development)");
    cli.add_option("--script", options.script, "JSON list of timed input steps")
        ->check(CLI::ExistingFile);
    cli.add_option("--trace", options.trace, "write what happens as JSON lines to this file");
    cli.add_flag("--verbose", options.verbose, "log information lines to stderr");
    cli.add_option("--window", options.window,
                   "window size WxH (540x960); headless, the size of the screenshots");
    cli.add_flag("--fullscreen", options.fullscreen, "fill the screen with the window");
    cli.add_flag("--run-in-background", options.runInBackground,
                 "keep running while the window is not in front");
    auto* screenshot = cli.add_option("--screenshot", options.screenshot,
                                      "save a PNG of the frame at --screenshot-at to this file");
    cli.add_option("--screenshot-at", options.screenshotAt,
                   "seconds of real (virtual, when headless) time of the screenshot (0)")
        ->check(CLI::NonNegativeNumber)
        ->needs(screenshot);
    cli.add_flag("--reset-data", options.resetData,
                 "delete the save, the preferences and the caches in the data directory (asks "
                 "first)");
    cli.add_flag("--yes", options.yes, "answer yes to the question of --reset-data");
    cli.add_flag("--autoplay", options.autoplay,
                 "the autopilot plays: the tutorial, the menus and every match");
    AddSimulateFlags(cli, options.simulate);
    cli.footer("Settings (--config):\n" + engine::Settings::Describe());

    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    try {
        cli.parse(reversed);
    } catch (const CLI::Success& e) {
        return cli.exit(e);  // --help and --version
    } catch (const CLI::ParseError& e) {
        return Fail(e.what());
    }

    // Everything the run reads is checked before anything is written.
    std::optional<engine::Script> script;
    ScreenSize screen;
    std::optional<int64_t> flagSeed;
    try {
        // Not greater than 0 also catches "nan".
        if (options.maxSeconds && !(*options.maxSeconds > 0.0)) {
            throw std::runtime_error("--max-seconds: must be greater than 0");
        }
        if (options.seed) {
            flagSeed = ParseSeed(*options.seed);
        }
        if (!options.config.empty()) {
            engine::Settings::LoadFile(options.config);
        }
        // Over the file's value, through the same checks.
        if (options.frameDt) {
            engine::Settings::Set("frame_dt", *options.frameDt, "--frame-dt");
        }
        engine::SdlBackend::ApplySettings();
        engine::CheckAdSdkSettings();
        // A network setting the gate cannot read is refused now, not at the first match's end.
        (void)engine::Device::InternetReachability();
        if (!options.script.empty()) {
            script = engine::Script::Load(options.script);
        }
        if (!options.window.empty()) {
            screen = ParseWindowSize(options.window);
        }
        if (!options.screenshot.empty()) {
            const std::filesystem::path parent =
                std::filesystem::absolute(options.screenshot).parent_path();
            if (!std::filesystem::is_directory(parent)) {
                throw std::runtime_error(
                    fmt::format("--screenshot: the directory {} does not exist", parent.string()));
            }
        }
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
    if (options.resetData) {
        if (!options.dataDir.empty()) {
            engine::DataDirectory::Set(options.dataDir);
        }
        if (!options.yes && isatty(STDIN_FILENO) == 0) {
            return Fail("--reset-data asks on a terminal; add --yes to run it without one");
        }
        try {
            return ResetPlayerData(engine::DataDirectory::Get(), options.yes, std::cin, std::cout)
                       ? 0
                       : 1;
        } catch (const std::exception& e) {
            return Fail(e.what());
        }
    }
    if (options.simulate.matches) {
        // A simulation replays by default: without a seed of its own it takes 1.
        const int64_t setting = engine::Settings::GetInt("seed");
        return Simulate(options.simulate, flagSeed.value_or(setting >= 0 ? setting : 1),
                        options.config);
    }
    if (!options.headless) {
        if (const auto reason = engine::SdlBackend::VideoUnavailable()) {
            return Fail(*reason + "; run it with --headless");
        }
    }

    auto world = std::make_unique<engine::World>();
    RegisterGameScenes(*world);
    if (!options.scene.empty() && !world->HasScene(options.scene)) {
        return Fail(fmt::format("--scene: no scene is called '{}'; the scenes are {}",
                                options.scene, SceneNames(*world)));
    }

    const bool verbose = options.verbose || engine::Settings::GetBool("verbose");
    engine::Log::SetStderrLevel(verbose ? engine::LogLevel::Info : engine::LogLevel::Warning);
    int64_t seed = engine::Settings::GetInt("seed");
    if (flagSeed) {
        seed = *flagSeed;
    } else if (seed < 0) {
        seed = static_cast<int64_t>(std::random_device{}());
    }
    engine::Random::InitState(static_cast<uint64_t>(seed));
    // The pilot's dice are its own, so its choices never shift the match's.
    std::optional<Autopilot> pilot;
    if (options.autoplay) {
        const uint64_t pilotSeed = PilotRandom::Mix(static_cast<uint64_t>(seed));
        pilot.emplace(*world, Autopilot::OptionsFromSettings(pilotSeed));
    }
    std::optional<MatchRecorder> recorder;
    if (!options.simulate.matchResult.empty()) {
        recorder.emplace(*world, options.simulate.matchResult, options.simulate.abortInMatch);
    }

    // The trace is opened first: if anything after it fails, the one file written so far is
    // taken back, so a refused run leaves nothing behind.
    try {
        if (!options.trace.empty()) {
            engine::Trace::Open(options.trace);
        }
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
    try {
        if (!options.dataDir.empty()) {
            engine::DataDirectory::Set(options.dataDir);
        }
        engine::Log::OpenFile(engine::DataDirectory::Ensure() / "slidearena.log");
    } catch (const std::exception& e) {
        if (!options.trace.empty()) {
            engine::Trace::Close();
            std::error_code ignored;
            std::filesystem::remove(options.trace, ignored);
        }
        return Fail(e.what());
    }
    engine::Preferences::Reset();
    engine::Log::Info("Slide Arena {} starting, seed {}", SA_VERSION, seed);

    world->LoadSceneAsync(BOOT_SCENE, engine::LoadSceneMode::Single);
    if (!options.scene.empty() && options.scene != BOOT_SCENE) {
        world->LoadSceneAsync(options.scene, engine::LoadSceneMode::Additive);
    }
    engine::InstallImageDecoder();
    // A window shows the newest video frame decoded and never waits for one; a run on the
    // virtual clock waits for the frame that is due, so its screenshots depend on the clock.
    engine::VideoPlayer::SetPacing(options.headless ? engine::VideoPacing::WaitForDueFrame
                                                    : engine::VideoPacing::ShowLatestFrame);
    // The autopilot leaves test ads to the simulated viewer, in a window too.
    engine::TestAdScreen::SetViewer(options.headless || options.autoplay
                                        ? engine::AdViewer::Simulated
                                        : engine::AdViewer::Person);
    // Only a person at a window has a mail program to hand a link to.
    engine::Device::SetLinkHandler(options.headless ? engine::LinkHandler::TraceOnly
                                                    : engine::LinkHandler::System);
    // A link to another game's page leaves the game as on a phone: its window goes aside.
    engine::Device::SetBackgroundHandler(
        options.headless ? std::function<void()>{}
                         : std::function<void()>{&engine::SdlBackend::SendToBackground});
    // Ctrl-C and a polite kill end the run as closing the window does.
    const engine::StopSignals stopSignals;
    long frames = 0;
    int code = 0;
    if (options.headless) {
        if (!options.maxSeconds && !(script && HasQuitStep(*script))) {
            fmt::print(stderr,
                       "slidearena: running headless until --max-seconds, a quit step of "
                       "--script or Ctrl-C\n");
        }
        engine::Screen::SetSize(screen.width, screen.height);
        // Headless runs draw only the frame they save.
        std::optional<engine::FrameBuffer> picture;
        std::optional<engine::RenderSystem> render;
        if (!options.screenshot.empty()) {
            picture.emplace(screen.width, screen.height);
            render.emplace(*world, *picture, false);
            render->RequestScreenshot(options.screenshot, options.screenshotAt.value_or(0.0));
        }
        engine::HeadlessOptions headless;
        headless.frameDt = engine::Settings::GetDouble("frame_dt");
        headless.maxSeconds = options.maxSeconds;
        headless.script = script ? &*script : nullptr;
        frames = engine::HeadlessBackend::Run(*world, headless);
    } else {
        engine::WindowOptions window;
        window.width = screen.width;
        window.height = screen.height;
        window.fullscreen = options.fullscreen;
        window.runInBackground = options.runInBackground;
        window.maxSeconds = options.maxSeconds;
        window.script = script ? &*script : nullptr;
        if (!options.screenshot.empty()) {
            window.screenshot = options.screenshot;
            window.screenshotAt = options.screenshotAt.value_or(0.0);
        }
        engine::SdlAudioDevice audio;
        audio.Open();
        try {
            frames = engine::SdlBackend::Run(*world, window);
        } catch (const std::exception& e) {
            engine::Log::Error("{}", e.what());
            code = 1;
        }
        audio.Close();
    }
    if (const int stopSignal = engine::StopSignals::Received(); stopSignal != 0) {
        engine::Log::Info("Stopped by signal {} after {} frames", stopSignal, frames);
    } else {
        engine::Log::Info("Stopped after {} frames", frames);
    }
    // However the run ends (a quit, the window closed, a signal), what the player has in
    // memory is kept: a phone game is often left between two of its own saves.
    try {
        SaveHook::Save();
    } catch (const std::exception& e) {
        engine::Log::Error("The progress could not be saved at the end of the run: {}", e.what());
        code = 1;
    }
    // The world's teardown still writes to the trace and the log, so they close after it.
    recorder.reset();
    pilot.reset();
    world.reset();
    engine::Trace::Close();
    engine::Log::CloseFile();
    return code;
}

}  // namespace app
