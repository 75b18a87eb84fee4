#pragma once
// The game as `slidearena --headless` runs it, in-process, for the programs under bench/: the
// settings at their defaults, a seed, quiet logging, a simulated ad viewer, the boot scene
// with every manager and then the scene asked for on top, in frames of 1/60 s of virtual
// time, with a data directory of its own that is removed afterwards.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "data/LevelData.h"
#include "engine/core/World.h"

namespace bench_support {

inline constexpr double FRAME = 1.0 / 60.0;
inline constexpr int SCREEN_WIDTH = 540;
inline constexpr int SCREEN_HEIGHT = 960;

// A data directory of its own for one run (in /dev/shm when there is one), removed with
// everything in it afterwards: the save, the preferences and the caches the boot writes never
// reach a person's home.
class ScratchDataDirectory {
  public:
    ScratchDataDirectory();
    ScratchDataDirectory(const ScratchDataDirectory&) = delete;
    ScratchDataDirectory& operator=(const ScratchDataDirectory&) = delete;
    ~ScratchDataDirectory();

  private:
    std::filesystem::path path_;
};

class GameRun {
  public:
    // `scene` empty is a normal boot; `level`, when given, is the row the match in `scene`
    // plays instead of the one the save would choose.
    explicit GameRun(const std::string& scene, std::optional<LevelData> level = std::nullopt,
                     uint64_t seed = 1);
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;
    ~GameRun();

    void Frame();
    // Frames until `seconds` of virtual time have passed since the start.
    void WarmUp(double seconds);
    double Seconds() const { return static_cast<double>(frames_) * FRAME; }

    engine::World& world() { return *world_; }
    // "Boot+Tutorial": the loaded scenes, the active one marked with a star.
    std::string LoadedScenes() const;

  private:
    ScratchDataDirectory data_;
    std::unique_ptr<engine::World> world_;
    long frames_ = 0;
};

}  // namespace bench_support
