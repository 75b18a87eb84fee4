#include "GameRun.h"

#include <stdlib.h>
#include <unistd.h>

#include <stdexcept>

#include "ads/AdsSettings.h"
#include "app/GameScenes.h"
#include "data/LevelDataController.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Settings.h"
#include "engine/io/DataDirectory.h"
#include "engine/io/Preferences.h"
#include "engine/services/ServiceSettings.h"
#include "engine/services/ads/TestAdScreen.h"

namespace bench_support {

ScratchDataDirectory::ScratchDataDirectory() {
    // In memory when the system has a place for it, as the simulator's matches are: the waits
    // of a disk's flushes are the disk's, not the game's.
    const std::filesystem::path base = ::access("/dev/shm", W_OK) == 0
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / "slidearena-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a data directory under " + pattern);
    }
    path_ = pattern;
    engine::DataDirectory::Set(path_);
}

ScratchDataDirectory::~ScratchDataDirectory() {
    engine::DataDirectory::Set({});
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

GameRun::GameRun(const std::string& scene, std::optional<LevelData> level, uint64_t seed) {
    engine::DeclareServiceSettings();
    DeclareAdsSettings();
    engine::Settings::ResetValues();
    // Offline, a fetch would end in an error line after its time-out; with no answer at all
    // start-up goes on through its fallback just the same, and the output stays clean.
    engine::Settings::Set("remote_config.fetch", "never");
    engine::Log::SetStderrLevel(engine::LogLevel::Error);
    engine::Random::InitState(seed);
    engine::Input::Driver::Reset();
    engine::Screen::SetSize(SCREEN_WIDTH, SCREEN_HEIGHT);
    engine::Preferences::Reset();
    engine::TestAdScreen::SetViewer(engine::AdViewer::Simulated);
    world_ = std::make_unique<engine::World>();
    app::RegisterGameScenes(*world_);
    world_->LoadSceneAsync(app::BOOT_SCENE, engine::LoadSceneMode::Single);
    if (level) {
        // The level table is read first, so the match takes this row rather than choose.
        while (!LevelDataController::HasInstance()) {
            Frame();
        }
        LevelDataController::Instance()->LoadData();
        LevelDataController::Instance()->currentLevel = *level;
    }
    if (!scene.empty()) {
        world_->LoadSceneAsync(scene, engine::LoadSceneMode::Additive);
    }
}

GameRun::~GameRun() {
    world_.reset();
}

void GameRun::Frame() {
    ++frames_;
    engine::Input::Driver::BeginFrame();
    world_->Frame(static_cast<float>(FRAME), static_cast<double>(frames_) * FRAME);
}

void GameRun::WarmUp(double seconds) {
    while (Seconds() < seconds) {
        Frame();
    }
}

std::string GameRun::LoadedScenes() const {
    std::string names;
    for (const engine::Scene* scene : world_->loadedScenes()) {
        names += (names.empty() ? "" : "+") + scene->name();
        if (scene == world_->GetActiveScene()) {
            names += "*";
        }
    }
    return names;
}

}  // namespace bench_support
