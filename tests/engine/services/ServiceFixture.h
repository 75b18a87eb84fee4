#pragma once
// A world on the virtual clock with its own data directory and the service settings back at
// their defaults, for the tests of the services and of the game code built on them.

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "engine/core/Settings.h"
#include "engine/io/DataDirectory.h"
#include "engine/io/IoTestSupport.h"
#include "engine/io/Preferences.h"
#include "engine/services/RemoteConfig.h"
#include "engine/services/ServiceSettings.h"
#include "support/WorldFixture.h"

namespace servicetest {

class ServiceFixture : public testing_support::WorldFixture {
  protected:
    ServiceFixture() : dataDir(scratch.Path() / "data") {
        engine::DataDirectory::Set(dataDir);
        engine::Preferences::Reset();
        engine::RemoteConfig::Reset();
        engine::DeclareServiceSettings();
        engine::Settings::ResetValues();
    }
    ~ServiceFixture() override {
        engine::RemoteConfig::Reset();
        engine::Preferences::Reset();
        engine::Settings::ResetValues();
        engine::DataDirectory::Set({});
    }

    // A new run of the game on the same data directory: services and preferences forget
    // what they hold in memory, and a new world starts its clock at 0.
    void Restart() {
        world.reset();
        engine::RemoteConfig::Reset();
        engine::Preferences::Reset();
        world = std::make_unique<engine::World>();
        realTime = 0.0;
    }

    // For answers from another thread (a local server): short frames, so that little engine
    // time passes, until `done` holds; false if it still does not after 10 s.
    bool StepUntil(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) {
                return false;
            }
            Step(1, 1e-4);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    iotest::ScratchDir scratch;
    std::filesystem::path dataDir;
};

}  // namespace servicetest
