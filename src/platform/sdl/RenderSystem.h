#pragma once
// The frame's render step: draws the world's cameras and the screen layers into a picture the
// size of the Screen, and saves a screenshot of the first frame at or after the time asked
// for. The window draws every frame; a headless run only the frame it saves.

#include <filesystem>
#include <optional>

#include "engine/core/World.h"
#include "engine/render/WorldRenderer.h"
#include "platform/sdl/FrameBuffer.h"

namespace engine {

class RenderSystem : public WorldSystem {
  public:
    // Adds itself to `world` and leaves it when destroyed.
    RenderSystem(World& world, FrameBuffer& picture, bool everyFrame);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // A PNG of the frame drawn at `atSeconds` of real time, or the first one after.
    void RequestScreenshot(std::filesystem::path file, double atSeconds);
    bool screenshotPending() const { return screenshot_.has_value(); }
    // Whether the last frame's render step drew.
    bool drewLastFrame() const { return drew_; }

    void Render() override;

  private:
    struct Screenshot {
        std::filesystem::path file;
        double at;
    };
    World& world_;
    FrameBuffer& picture_;
    bool everyFrame_;
    bool drew_ = false;
    std::optional<Screenshot> screenshot_;
    WorldRenderer renderer_;
};

}  // namespace engine
