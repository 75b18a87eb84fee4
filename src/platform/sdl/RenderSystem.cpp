/*
 * Draws the world into the shared picture on frames that are wanted, and holds one screenshot
 * request until a drawn frame has more than one colour. Render decides, draws and calls Save; the
 * destructor deals with a request still open. The picture must outlive this object, because the
 * destructor may save from it.
 */
#include "platform/sdl/RenderSystem.h"

#include <exception>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "platform/sdl/SdlText.h"

namespace engine {

RenderSystem::RenderSystem(World& world, FrameBuffer& picture, bool everyFrame)
    : WorldSystem(SystemOrder::Render), world_(world), picture_(picture), everyFrame_(everyFrame) {
    world_.AddSystem(this);
}

RenderSystem::~RenderSystem() {
    world_.RemoveSystem(this);
    if (screenshot_ && drewPlain_) {
        Log::Warning(
            "Nothing but a plain background was drawn by the end of the run: the "
            "screenshot {} shows it",
            screenshot_->file.string());
        Save();
    } else if (screenshot_) {
        Log::Warning("The run ended before the time of the screenshot {}",
                     screenshot_->file.string());
    }
}

void RenderSystem::RequestScreenshot(std::filesystem::path file, double atSeconds) {
    screenshot_ = Screenshot{std::move(file), atSeconds};
}

void RenderSystem::Render() {
    // The small allowance lets a clock that sums to just under the requested time still count.
    const bool due = screenshot_ && Time::realtimeSinceStartup() + 1e-9 >= screenshot_->at;
    drew_ = everyFrame_ || due;
    if (!drew_) {
        return;
    }
    picture_.Resize(Screen::width(), Screen::height());
    renderer_.Render(picture_.painter());
    picture_.painter().Finish();
    SdlText::Get().EndFrame();
    if (due) {
        if (picture_.IsPlain()) {
            drewPlain_ = true;
            // The request stays open, so the next frame is due again.
            return;
        }
        Save();
    }
}

void RenderSystem::Save() {
    try {
        picture_.SavePng(screenshot_->file);
        Log::Info("Screenshot of frame {} saved to {}", Time::frameCount(),
                  screenshot_->file.string());
    } catch (const std::exception& e) {
        Log::Error("{}", e.what());
    }
    // Dropped after a failure too: one attempt, logged and not thrown, since the destructor also
    // calls this.
    screenshot_.reset();
}

}  // namespace engine
