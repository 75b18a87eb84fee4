#include "app/App.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>

#include <fmt/format.h>

#include "app/GameScenes.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/io/DataDirectory.h"
#include "engine/io/Preferences.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/headless/Script.h"

#ifndef SA_VERSION
#define SA_VERSION "0.0.0"
#endif

namespace app {
namespace {

struct Options {
    bool headless = false;
    std::optional<double> maxSeconds;
    std::optional<double> frameDt;
    std::optional<uint64_t> seed;
    std::string dataDir;
    std::string config;
    std::string scene;
    std::string script;
    std::string trace;
    bool verbose = false;
};

void DeclareSettings() {
    engine::Settings::Declare("seed", -1, "seed of the random generator; -1 draws one");
    engine::Settings::Declare("frame_dt", 1.0 / 60.0,
                              "length of one headless frame in seconds of virtual time");
    engine::Settings::Declare("verbose", false, "log information lines to stderr too");
}

int Fail(const std::string& message) {
    fmt::print(stderr, "slidearena: {}\n", message);
    return 2;
}

}  // namespace

int Run(const std::vector<std::string>& arguments) {
    DeclareSettings();
    engine::Settings::ResetValues();
    Options options;
    CLI::App cli{
        "Slide Arena: a top-down arena brawler. Steer with the joystick, lift the "
        "finger to slide and knock the others down.",
        "slidearena"};
    cli.set_version_flag("--version", std::string("slidearena ") + SA_VERSION);
    cli.add_flag("--headless", options.headless, "run without a window, on a virtual clock");
    cli.add_option("--max-seconds", options.maxSeconds,
                   "stop after this many seconds of real "
                   "(virtual) time")
        ->check(CLI::PositiveNumber);
    cli.add_option("--frame-dt", options.frameDt, "headless frame length in seconds (1/60)")
        ->check(CLI::Range(0.0001, 1.0));
    cli.add_option("--seed", options.seed, "seed of the random generator, for replays");
    cli.add_option("--data-dir", options.dataDir, "where the save, preferences and log live");
    cli.add_option("--config", options.config, "JSON settings file")->check(CLI::ExistingFile);
    cli.add_option("--scene", options.scene, "start straight in this scene (development)");
    cli.add_option("--script", options.script, "JSON list of timed input steps")
        ->check(CLI::ExistingFile);
    cli.add_option("--trace", options.trace, "write what happens as JSON lines to this file");
    cli.add_flag("--verbose", options.verbose, "log information lines to stderr");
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
    try {
        if (!options.config.empty()) {
            engine::Settings::LoadFile(options.config);
        }
        if (!options.script.empty()) {
            script = engine::Script::Load(options.script);
        }
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
    if (!options.headless) {
        return Fail("this build has no window yet; run it with --headless");
    }

    auto world = std::make_unique<engine::World>();
    RegisterGameScenes(*world);
    if (!options.scene.empty() && !world->HasScene(options.scene)) {
        return Fail(fmt::format("--scene: no scene is called '{}'", options.scene));
    }

    const bool verbose = options.verbose || engine::Settings::GetBool("verbose");
    engine::Log::SetStderrLevel(verbose ? engine::LogLevel::Info : engine::LogLevel::Warning);
    int64_t seed = engine::Settings::GetInt("seed");
    if (options.seed) {
        seed = static_cast<int64_t>(*options.seed);
    } else if (seed < 0) {
        seed = static_cast<int64_t>(std::random_device{}());
    }
    engine::Random::InitState(static_cast<uint64_t>(seed));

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
    engine::HeadlessOptions headless;
    headless.frameDt = options.frameDt.value_or(engine::Settings::GetDouble("frame_dt"));
    headless.maxSeconds = options.maxSeconds;
    headless.script = script ? &*script : nullptr;
    const long frames = engine::HeadlessBackend::Run(*world, headless);
    engine::Log::Info("Stopped after {} frames", frames);
    // The world's teardown still writes to the trace and the log, so they close after it.
    world.reset();
    engine::Trace::Close();
    engine::Log::CloseFile();
    return 0;
}

}  // namespace app
