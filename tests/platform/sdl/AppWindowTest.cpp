// The window's part of the command line: its flags and their checks (a bad one is one line on
// stderr, exit code 2 and nothing written), and screenshots from a headless run and from a
// window on SDL's stand-in video driver.

#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/App.h"

namespace {

namespace fs = std::filesystem;

class AppWindowTest : public testing::Test {
  protected:
    // The directory carries the test's name, so different tests running side by side don't share
    // one. It is emptied first, as files left by a run that broke off would spoil the checks that
    // nothing was written.
    AppWindowTest() {
        dir = fs::temp_directory_path() /
              ("sa-app-window-" +
               std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~AppWindowTest() override { fs::remove_all(dir); }

    // Runs the whole program inside the test's process and returns its exit code.
    int Run(const std::vector<std::string>& arguments, std::string* err = nullptr) {
        testing::internal::CaptureStderr();
        const int code = app::Run(arguments);
        // Reading ends the capture begun above, and GoogleTest allows one at a time, so this
        // happens even when the caller wants no text.
        const std::string captured = testing::internal::GetCapturedStderr();
        if (err != nullptr) {
            *err = captured;
        }
        return code;
    }

    // A file that is missing or can't be decoded gives 0 x 0, which fails the comparison with the
    // size asked for without ending the test program.
    static std::pair<int, int> SizeOf(const fs::path& png) {
        SDL_Surface* image = IMG_Load(png.string().c_str());
        if (image == nullptr) {
            return {0, 0};
        }
        const std::pair<int, int> size{image->w, image->h};
        SDL_FreeSurface(image);
        return size;
    }

    fs::path dir;
};

TEST_F(AppWindowTest, BadWindowFlagsExitWithTwoAndWriteNothing) {
    {
        // The inner block closes this stream, so the config is on disk before the first run reads
        // it.
        std::ofstream config(dir / "config.json");
        config << R"({"frame_rate_cap": 45})";
    }
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        const char* named;
    };
    // The directory isn't created here: if it exists after a run, the program began writing before
    // it had checked its flags.
    const std::string data = (dir / "data").string();
    const std::vector<Case> cases = {
        {"size without an x", {"--headless", "--window", "540"}, "--window"},
        {"size too small", {"--headless", "--window", "50x50"}, "--window"},
        {"size with junk", {"--headless", "--window", "540x960px"}, "--window"},
        {"time without a file", {"--headless", "--screenshot-at", "1"}, "--screenshot"},
        {"negative time",
         {"--headless", "--screenshot", (dir / "a.png").string(), "--screenshot-at", "-1"},
         "--screenshot-at"},
        {"no such directory",
         {"--headless", "--screenshot", (dir / "no/a.png").string()},
         "--screenshot"},
        {"frame rate cap of 45",
         {"--headless", "--config", (dir / "config.json").string()},
         "frame_rate_cap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments = c.arguments;
        // A run that wrongly went ahead would then write into the test's own directory.
        arguments.insert(arguments.end(), {"--data-dir", data});
        std::string err;
        EXPECT_EQ(Run(arguments, &err), 2);
        EXPECT_NE(err.find(c.named), std::string::npos) << err;
        // One newline means one line, which rules out a usage text or a second message.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_FALSE(fs::exists(data));
        EXPECT_FALSE(fs::exists(dir / "a.png"));
    }
}

TEST_F(AppWindowTest, HeadlessRunSavesTheFrameAtTheTimeAskedAtTheSizeAsked) {
    const fs::path png = dir / "shot.png";
    // The picture is due halfway through the run, so the program has to carry on after saving it
    // and still exit with 0.
    ASSERT_EQ(Run({"--headless", "--max-seconds", "1", "--data-dir", (dir / "data").string(),
                   "--screenshot", png.string(), "--screenshot-at", "0.5", "--window", "270x480"}),
              0);
    EXPECT_EQ(SizeOf(png), std::make_pair(270, 480));
}

TEST_F(AppWindowTest, ScreenshotTimeAfterTheRunIsAWarningAndNoFile) {
    const fs::path png = dir / "late.png";
    std::string err;
    // Unlike the bad flags above, a time that the run never reaches leaves the exit code at 0.
    ASSERT_EQ(Run({"--headless", "--max-seconds", "0.5", "--data-dir", (dir / "data").string(),
                   "--screenshot", png.string(), "--screenshot-at", "3"},
                  &err),
              0);
    EXPECT_FALSE(fs::exists(png));
    EXPECT_NE(err.find("ended before"), std::string::npos) << err;
}

TEST_F(AppWindowTest, WindowRunSavesAScreenshotToo) {
    // SDL reads these variables when it starts video and audio, so they are set before `Run`. The
    // dummy drivers need neither a display nor a sound device.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const fs::path png = dir / "window.png";
    // A window's clock is the wall clock: the run is long enough for the picture at 0.2 s to
    // be taken even when a loaded machine is slow to open the window and build the arena.
    EXPECT_EQ(Run({"--max-seconds", "3", "--data-dir", (dir / "data").string(), "--screenshot",
                   png.string(), "--screenshot-at", "0.2", "--window", "360x640"}),
              0);
    // The check above is an EXPECT and not an ASSERT, so a failed one still gets here and the
    // variables don't leak into later tests of this process.
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_EQ(SizeOf(png), std::make_pair(360, 640));
}

}  // namespace
