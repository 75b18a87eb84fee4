/*
 * Runs a world in an SDL window. Run sets up video, window, input, picture and render step, then
 * repeats: handle events, advance the pump, show the picture, wait out the rest of the frame. It
 * ends on a quit event, at the time limit or when the pump stops. Run's locals depend on being
 * destroyed in reverse order, so that the window goes before SDL's video and the render step
 * before the picture it may still save.
 */
#include "platform/sdl/SdlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/script/FramePump.h"
#include "platform/sdl/FrameBuffer.h"
#include "platform/sdl/RenderSystem.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/SdlText.h"

namespace engine {
namespace {

constexpr const char* FRAME_RATE_CAP = "frame_rate_cap";
constexpr const char* FONT_DIRECTORY = "render.font_dir";

// While paused the loop sleeps in the event queue this long at a time.
constexpr int PAUSED_WAIT_MS = 50;

// Seconds since it was made. The tick counts are subtracted as integers, before the conversion to
// double could cost precision.
class Clock {
  public:
    double Now() const {
        return static_cast<double>(SDL_GetPerformanceCounter() - start_) /
               static_cast<double>(SDL_GetPerformanceFrequency());
    }

  private:
    uint64_t start_ = SDL_GetPerformanceCounter();
};

// The window, its renderer and the texture the picture is shown through.
// The window of the run in progress, for SendToBackground.
SDL_Window*& OpenWindow() {
    static SDL_Window* window = nullptr;
    return window;
}

class Window {
  public:
    explicit Window(const WindowOptions& options) {
        Uint32 flags = SDL_WINDOW_RESIZABLE;
        if (options.fullscreen) {
            // This mode takes the desktop's size, whatever the options ask for, so the real size
            // has to come from Measure.
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        }
        window_ = SDL_CreateWindow("Slide Arena", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   options.width, options.height, flags);
        if (window_ == nullptr) {
            throw std::runtime_error(fmt::format("cannot open the window: {}", SDL_GetError()));
        }
        renderer_ =
            SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (renderer_ == nullptr) {
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
        if (renderer_ == nullptr) {
            // Copied before the window is destroyed, as later SDL calls may replace the message.
            // The window is destroyed by hand because a constructor that throws gets no destructor
            // call.
            const std::string error = SDL_GetError();
            SDL_DestroyWindow(window_);
            throw std::runtime_error(fmt::format("cannot draw in the window: {}", error));
        }
        SDL_RendererInfo info;
        SDL_GetRendererInfo(renderer_, &info);
        // Asks what was granted, not what was requested: the software fallback is created without
        // vsync.
        vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        SDL_DisplayMode mode;
        // If this fails the rate stays 0, and VsyncPaces then leaves the timing to the loop.
        if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0) {
            refreshRate_ = mode.refresh_rate;
        }
        Log::Info("Window {}x{} drawn by '{}', vsync {}, display at {} Hz", options.width,
                  options.height, info.name, vsync_ ? "on" : "off", refreshRate_);
        // Set last, when nothing more can throw, so it cannot be left pointing at a destroyed
        // window.
        OpenWindow() = window_;
    }

    ~Window() {
        OpenWindow() = nullptr;
        // The texture goes first, because destroying a renderer also frees its textures.
        if (texture_ != nullptr) {
            SDL_DestroyTexture(texture_);
        }
        SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
    }

    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The drawable size in pixels, and window coordinates to pixels.
    void Measure(int& width, int& height, float& scaleX, float& scaleY) const {
        SDL_GetRendererOutputSize(renderer_, &width, &height);
        int ww = 0;
        int wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        // An output 1600 pixels wide in a window 800 units wide gives 2. A window without size
        // gives 1 instead of a division by zero.
        scaleX = ww > 0 ? static_cast<float>(width) / static_cast<float>(ww) : 1.0f;
        scaleY = wh > 0 ? static_cast<float>(height) / static_cast<float>(wh) : 1.0f;
    }

    // Whether vsync alone keeps the loop at `framesPerSecond`.
    bool VsyncPaces(int framesPerSecond) const {
        // The extra 1 lets a display reported slightly fast still pass: 61 Hz is fine for 60. A
        // 144 Hz display, or 60 Hz with a target of 30, would run too fast, so the loop must
        // sleep.
        return vsync_ && refreshRate_ > 0 && refreshRate_ <= framesPerSecond + 1;
    }

    void Present(const FrameBuffer& picture) {
        SDL_Surface* surface = picture.surface();
        // The texture is kept from frame to frame and replaced only when the picture changes size.
        if (texture_ == nullptr || textureWidth_ != surface->w || textureHeight_ != surface->h) {
            if (texture_ != nullptr) {
                SDL_DestroyTexture(texture_);
            }
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STREAMING, surface->w, surface->h);
            textureWidth_ = surface->w;
            textureHeight_ = surface->h;
            // The frame is skipped but the run goes on; with the texture still null, the next call
            // tries again.
            if (texture_ == nullptr) {
                Log::Error("Cannot show the frame: {}", SDL_GetError());
                return;
            }
        }
        SDL_UpdateTexture(texture_, nullptr, surface->pixels, surface->pitch);
        SDL_RenderClear(renderer_);
        // Without rectangles the whole picture is stretched over the whole output, which covers a
        // frame whose size lags behind the window's.
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

  private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    bool vsync_ = false;
    int refreshRate_ = 0;
};

// The video subsystem for the length of a run.
class Video {
  public:
    Video() {
        // SDL counts how often a subsystem is started, so the destructor undoes just this one
        // start.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            throw std::runtime_error(fmt::format("cannot start SDL's video: {}", SDL_GetError()));
        }
    }
    ~Video() { SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS); }
    Video(const Video&) = delete;
    Video& operator=(const Video&) = delete;
};

}  // namespace

void SdlBackend::DeclareSettings() {
    Settings::Declare(FRAME_RATE_CAP, 60,
                      "frames per second the window aims at at most: 60, or 30 to save battery");
    Settings::Declare(FONT_DIRECTORY, SdlText::DEFAULT_FONT_DIRECTORY,
                      "the directory of DejaVuSans.ttf and DejaVuSans-Bold.ttf");
}

// Only the two exact values pass: 45 throws, it is not rounded to one of them.
void SdlBackend::ApplySettings() {
    const int cap = Settings::GetInt(FRAME_RATE_CAP);
    if (cap != 30 && cap != 60) {
        throw std::runtime_error(
            fmt::format("setting '{}' must be 30 or 60, not {}", FRAME_RATE_CAP, cap));
    }
    SdlText::SetFontDirectory(Settings::GetString(FONT_DIRECTORY));
}

// Gives the reason why no window can be opened, or nothing when one can. Video is started only for
// the check and stopped again.
std::optional<std::string> SdlBackend::VideoUnavailable() {
#if defined(__linux__) && !defined(__ANDROID__)
    // Without a display server SDL would still start its stand-in drivers (after trying, and
    // complaining about, the real ones), so ask the environment first.
    if (SDL_getenv("DISPLAY") == nullptr && SDL_getenv("WAYLAND_DISPLAY") == nullptr &&
        SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
        return "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    }
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return fmt::format("no display to open a window on ({})", SDL_GetError());
    }
    std::optional<std::string> reason;
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool standIn = driver != nullptr && (std::strcmp(driver, "offscreen") == 0 ||
                                               std::strcmp(driver, "dummy") == 0);
    if ((standIn && SDL_getenv("SDL_VIDEODRIVER") == nullptr) || SDL_GetNumVideoDisplays() < 1) {
        reason = "no display to open a window on";
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return reason;
}

void SdlBackend::SendToBackground() {
    if (OpenWindow() != nullptr) {
        SDL_MinimizeWindow(OpenWindow());
    }
}

// The game's own target can lower the cap but not raise it: 120 under a cap of 60 gives 60, and 20
// gives 20. A target of zero or less means no wish, and the cap applies.
int SdlBackend::TargetFrameRate() {
    const int cap = Settings::IsDeclared(FRAME_RATE_CAP) ? Settings::GetInt(FRAME_RATE_CAP) : 60;
    const int target = Time::targetFrameRate();
    return target > 0 ? std::min(target, cap) : cap;
}

long SdlBackend::Run(World& world, const WindowOptions& options) {
    Video video;
    Window window(options);
    InstallImageDecoder();

    int width = 0;
    int height = 0;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    window.Measure(width, height, scaleX, scaleY);
    Screen::SetSize(width, height);
    SdlInput input;
    input.SetScale(scaleX, scaleY);
    input.SyncTextInput();

    FrameBuffer picture(width, height);
    // Made after the picture it refers to, and told to draw every frame.
    RenderSystem render(world, picture, true);
    if (options.screenshot) {
        render.RequestScreenshot(*options.screenshot, options.screenshotAt);
    }

    const Clock clock;
    FramePump pump(world, options.script);
    // With runInBackground set, losing focus or being minimised changes nothing. Otherwise the
    // latest event decides.
    const auto pause = [&](bool goingAway) {
        if (!options.runInBackground) {
            pump.SetPaused(goingAway);
        }
    };

    long frames = 0;
    double last = clock.Now();
    for (;;) {
        const double frameStart = clock.Now();
        pump.BeginFrame();
        bool quit = false;
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            if (event.type == SDL_QUIT) {
                quit = true;
            } else if (event.type == SDL_WINDOWEVENT) {
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED:
                        pause(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                    case SDL_WINDOWEVENT_RESTORED:
                        pause(false);
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        // Screen and input scale must change together, or pointer positions would
                        // no longer match the drawing. The picture follows at its next render.
                        window.Measure(width, height, scaleX, scaleY);
                        Screen::SetSize(width, height);
                        input.SetScale(scaleX, scaleY);
                        break;
                    default:
                        break;
                }
            } else if (event.type == SDL_APP_WILLENTERBACKGROUND) {
                pause(true);
            } else if (event.type == SDL_APP_DIDENTERFOREGROUND) {
                pause(false);
            } else if (!pump.paused()) {
                // Input that arrives during a pause is dropped, not saved up for later.
                input.Feed(event);
            }
        }
        const double now = clock.Now();
        // Tested before the pump runs, so no further frame is played. The limit counts from the
        // clock's creation and includes time spent paused.
        if (quit || (options.maxSeconds && now > *options.maxSeconds)) {
            break;
        }
        const FramePump::Outcome outcome =
            pump.Run(now, static_cast<float>(std::max(0.0, now - last)));
        if (outcome == FramePump::Outcome::Stopped) {
            break;
        }
        if (outcome == FramePump::Outcome::Paused) {
            // A null event leaves whatever arrives in the queue for the poll above, so waking up
            // loses nothing.
            SDL_WaitEventTimeout(nullptr, PAUSED_WAIT_MS);
            // Moving `last` along keeps the pause out of the next frame's time step: after ten
            // seconds away the game does not jump ten seconds.
            last = clock.Now();
            continue;
        }
        last = now;
        ++frames;
        input.SyncTextInput();
        window.Present(picture);
        const int fps = TargetFrameRate();
        if (!window.VsyncPaces(fps)) {
            // Measured from the frame's start, so work already done is taken off: at 60 frames per
            // second, 10 ms of work leaves 6.67 ms, and the delay is cut to 6 whole milliseconds.
            const double wait = frameStart + 1.0 / static_cast<double>(fps) - clock.Now();
            if (wait > 0.0) {
                SDL_Delay(static_cast<Uint32>(wait * 1000.0));
            }
        }
    }
    return frames;
}

}  // namespace engine
