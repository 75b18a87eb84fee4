// Screenshots of the world without a display: the frame at the time asked for is drawn into
// the off-screen picture and saved as a PNG whose pixels show the floor where the floor is and
// the camera's background around it.

#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstring>
#include <filesystem>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/render/Scenery.h"
#include "engine/render/Texture.h"
#include "platform/sdl/RenderSystem.h"
#include "support/WorldFixture.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

constexpr Color BACKGROUND{0.1f, 0.2f, 0.3f};

class ScreenshotTest : public testing_support::WorldFixture {
  protected:
    ScreenshotTest() {
        Screen::SetSize(270, 480);
        file =
            fs::temp_directory_path() /
            ("sa-shot-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".png");
        fs::remove(file);
    }
    ~ScreenshotTest() override { fs::remove(file); }

    // A 10 × 10 floor in the middle of a camera 40 units tall.
    void BuildArena(SceneryStyle style) {
        auto* camera = GameObject::Create("Main Camera")->AddComponent<Camera>();
        camera->transform().SetPosition({0, 30, 0});
        camera->orthographicSize = 20.0f;
        camera->backgroundColor = BACKGROUND;
        AddFloorRenderer(*GameObject::Create("Floor"), {{-5, -5}, {5, -5}, {5, 5}, {-5, 5}}, style);
    }

    fs::path file;
};

Color PixelOf(SDL_Surface* image, int x, int y) {
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_ARGB8888, 0);
    const auto* row =
        static_cast<const uint8_t*>(argb->pixels) + static_cast<ptrdiff_t>(y) * argb->pitch;
    uint32_t value = 0;
    std::memcpy(&value, row + static_cast<ptrdiff_t>(x) * 4, sizeof(value));
    SDL_FreeSurface(argb);
    return Texture::Unpack(value);
}

void ExpectColour(Color actual, Color expected) {
    EXPECT_NEAR(actual.r, expected.r, 0.01f);
    EXPECT_NEAR(actual.g, expected.g, 0.01f);
    EXPECT_NEAR(actual.b, expected.b, 0.01f);
}

TEST_F(ScreenshotTest, PngShowsTheFloorWhereTheFloorIsAndTheBackgroundElsewhere) {
    SceneryStyle style;
    style.floorChecker = style.floor;  // one colour to look for
    BuildArena(style);
    FrameBuffer picture(Screen::width(), Screen::height());
    RenderSystem render(*world, picture, false);
    render.RequestScreenshot(file, 0.5);
    RunFor(0.4);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(render.drewLastFrame());  // headless: nothing drawn before the time
    RunFor(0.15);
    ASSERT_TRUE(fs::exists(file));
    EXPECT_FALSE(render.screenshotPending());
    Step();
    EXPECT_FALSE(render.drewLastFrame());  // nor after it

    SDL_Surface* image = IMG_Load(file.string().c_str());
    ASSERT_NE(image, nullptr) << IMG_GetError();
    EXPECT_EQ(image->w, 270);
    EXPECT_EQ(image->h, 480);
    // 12 pixels a unit: the floor spans 60 pixels each way around the middle, inside its edge.
    ExpectColour(PixelOf(image, 135, 240), style.floor);
    ExpectColour(PixelOf(image, 135 + 50, 240 - 50), style.floor);
    ExpectColour(PixelOf(image, 135 + 75, 240), BACKGROUND);
    ExpectColour(PixelOf(image, 5, 5), BACKGROUND);
    ExpectColour(PixelOf(image, 135, 470), BACKGROUND);
    SDL_FreeSurface(image);
}

TEST_F(ScreenshotTest, AScreenshotThatCannotBeSavedIsAnErrorAndTheRunGoesOn) {
    BuildArena({});
    FrameBuffer picture(Screen::width(), Screen::height());
    RenderSystem render(*world, picture, true);
    render.RequestScreenshot(fs::path("/no/such/directory/shot.png"), 0.0);
    Step(3);
    EXPECT_TRUE(Logged(LogLevel::Error, "/no/such/directory/shot.png"));
    EXPECT_FALSE(render.screenshotPending());
    EXPECT_TRUE(render.drewLastFrame());  // a window draws every frame
}

}  // namespace

TEST_F(ScreenshotTest, AScreenshotAtTheStartWaitsForTheFirstFrameThatShowsSomething) {
    FrameBuffer picture(Screen::width(), Screen::height());
    RenderSystem render(*world, picture, false);
    render.RequestScreenshot(file, 0.0);
    // Before the first scene there is nothing but the blank picture.
    Step(3);
    EXPECT_TRUE(render.screenshotPending());
    EXPECT_FALSE(fs::exists(file));
    BuildArena({});
    Step();
    ASSERT_TRUE(fs::exists(file));
    SDL_Surface* image = IMG_Load(file.string().c_str());
    ASSERT_NE(image, nullptr) << IMG_GetError();
    ExpectColour(PixelOf(image, 5, 5), BACKGROUND);
    SDL_FreeSurface(image);
}

TEST_F(ScreenshotTest, ARunThatNeverShowsAnythingStillSavesItsLastFrameAndSaysSo) {
    {
        FrameBuffer picture(Screen::width(), Screen::height());
        RenderSystem render(*world, picture, false);
        render.RequestScreenshot(file, 0.0);
        Step(3);
    }
    EXPECT_TRUE(fs::exists(file));
    EXPECT_TRUE(Logged(LogLevel::Warning, "plain background"));
}
