#pragma once
// Runs the game in a window: a portrait window (resizable, or full screen), the frame loop on
// the real clock, mouse, touch and keys as input, the world drawn every frame.
//
// The loop aims at the engine's target frame rate, capped by the "frame_rate_cap" setting (30
// or 60, to save battery); vsync paces it where the display's refresh fits, a sleep
// otherwise. Closing the window ends the run. When the window loses the focus the loop pauses
// as a phone does in the background: no frames run and no game time passes, and the game
// hears OnApplicationPause(true), then OnApplicationPause(false) when the focus comes back
// (unless `runInBackground`).

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

class Script;
class World;

struct WindowOptions {
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    bool runInBackground = false;
    std::optional<double> maxSeconds;  // of real time; none runs until the window closes
    Script* script = nullptr;
    std::optional<std::filesystem::path> screenshot;
    double screenshotAt = 0.0;
};

class SdlBackend {
  public:
    // Declares "frame_rate_cap" and "render.font_dir"; call before the settings are read.
    static void DeclareSettings();
    // Puts the settings to use once they are read; throws std::runtime_error naming the setting
    // when one has a value it cannot take.
    static void ApplySettings();

    // Why no window can be opened here (no display), or none when one can. A display that
    // SDL only pretends to have (its "offscreen" and "dummy" drivers) counts only when
    // SDL_VIDEODRIVER asks for it, as tests do.
    static std::optional<std::string> VideoUnavailable();

    // The frames per second the loop aims at now.
    static int TargetFrameRate();

    // Minimises the open window, as leaving for another app does on a phone: the game pauses
    // until the player brings it back. Nothing when no window is open.
    static void SendToBackground();

    // Returns the number of frames run; throws std::runtime_error when the window cannot be
    // made.
    static long Run(World& world, const WindowOptions& options);
};

}  // namespace engine
