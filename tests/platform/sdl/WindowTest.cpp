// The window backend on SDL's stand-in video driver: frames run and the world is drawn into
// the window, losing the focus pauses the loop (no frames, no game time) and tells the game,
// closing the window ends the run; and the frame-rate cap setting.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "platform/sdl/SdlBackend.h"
#include "support/WorldFixture.h"

namespace {

using namespace engine;

Uint32 PushFocusGained(Uint32, void*) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&e);
    return 0;
}

// Loses the focus at its fifth frame (it comes back 0.3 s later), closes the window at its
// twentieth, and keeps what it saw.
class WindowProbe : public Component {
  public:
    std::vector<double> frameTimes;
    std::vector<float> gameTimes;
    std::vector<bool> pauses;
    double pausedAt = 0.0;

    void Update() override {
        frameTimes.push_back(Time::realtimeSinceStartup());
        gameTimes.push_back(Time::time());
        if (frameTimes.size() == 5) {
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
            SDL_PushEvent(&e);
            SDL_AddTimer(300, PushFocusGained, nullptr);
        }
        if (frameTimes.size() == 20) {
            SDL_Event e{};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
        }
    }
    void OnApplicationPause(bool paused) override {
        pauses.push_back(paused);
        if (paused) {
            pausedAt = Time::realtimeSinceStartup();
        }
    }
};

class WindowTest : public testing_support::WorldFixture {
  protected:
    WindowTest() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_InitSubSystem(SDL_INIT_TIMER);
        SdlBackend::DeclareSettings();
        Settings::ResetValues();
    }
    ~WindowTest() override { SDL_QuitSubSystem(SDL_INIT_TIMER); }
};

TEST_F(WindowTest, LosingTheFocusPausesTheLoopAndClosingTheWindowEndsIt) {
    ASSERT_FALSE(SdlBackend::VideoUnavailable().has_value());
    auto* probe = GameObject::Create("Probe")->AddComponent<WindowProbe>();
    WindowOptions options;
    options.width = 270;
    options.height = 480;
    options.maxSeconds = 10.0;
    const long frames = SdlBackend::Run(*world, options);
    EXPECT_EQ(frames, 20);  // ended by the close, long before its ten seconds
    EXPECT_EQ(Screen::width(), 270);
    EXPECT_EQ(probe->pauses, (std::vector<bool>{true, false}));
    // No frame ran while paused, and the game's clock did not run on over the pause.
    const double gap = probe->frameTimes[5] - probe->frameTimes[4];
    EXPECT_GE(gap, 0.25);
    EXPECT_LT(probe->gameTimes[5] - probe->gameTimes[4], 0.1f);
}

TEST_F(WindowTest, RunningInTheBackgroundIgnoresTheFocus) {
    auto* probe = GameObject::Create("Probe")->AddComponent<WindowProbe>();
    WindowOptions options;
    options.runInBackground = true;
    options.maxSeconds = 10.0;
    SdlBackend::Run(*world, options);
    EXPECT_TRUE(probe->pauses.empty());
    EXPECT_EQ(probe->frameTimes.size(), 20u);
}

TEST_F(WindowTest, TheLoopAimsAtTheGamesFrameRateCappedByTheSetting) {
    struct Case {
        int cap;
        int target;
        int expected;
    };
    for (const Case& c : {Case{60, -1, 60}, Case{30, -1, 30}, Case{30, 60, 30}, Case{60, 30, 30},
                          Case{60, 60, 60}}) {
        Settings::Set("frame_rate_cap", c.cap);
        Time::SetTargetFrameRate(c.target);
        EXPECT_EQ(SdlBackend::TargetFrameRate(), c.expected) << c.cap << " " << c.target;
    }
    Time::SetTargetFrameRate(-1);
    Settings::Set("frame_rate_cap", 45);
    EXPECT_THROW(SdlBackend::ApplySettings(), std::runtime_error);
    Settings::ResetValues();
    EXPECT_NO_THROW(SdlBackend::ApplySettings());
}

}  // namespace
