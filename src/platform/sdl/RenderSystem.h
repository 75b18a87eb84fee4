#pragma once
// The frame's render step: draws the world's cameras and the screen layers into a picture the
// size of the Screen, and saves a screenshot of the first frame at or after the time asked
// for that shows something: a picture of one plain colour (before the first scene, or while
// the first scene holds only managers) waits for the next frame. A run that ends before any
// such frame saves the last one drawn all the same, with a warning. The window draws every
// frame; a headless run only the frames it may save.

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

    // A PNG of the frame drawn at `atSeconds` of real time, or the first one after that
    // shows something.
    void RequestScreenshot(std::filesystem::path file, double atSeconds);
    bool screenshotPending() const { return screenshot_.has_value(); }
    // Whether the last frame's render step drew.
    bool drewLastFrame() const { return drew_; }

    void Render() override;

  private:
    void Save();

    struct Screenshot {
        std::filesystem::path file;
        double at;
    };
    World& world_;
    FrameBuffer& picture_;
    bool everyFrame_;
    bool drew_ = false;
    bool drewPlain_ = false;  // a frame of one colour was drawn for the screenshot
    std::optional<Screenshot> screenshot_;
    WorldRenderer renderer_;
};

}  // namespace engine
