// The joystick hider on a match's joystick, as the match builds it, with one more picture
// designed at half opacity and switched off: unseen until a finger is down during play, each
// picture back at its own opacity, and unseen again when the finger lifts or play stops.

#include "screens/gate/JoystickerHider.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/render/VirtualJoystick.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiFactory.h"
#include "match/flow/MatchFixture.h"
#include "screens/gate/JoystickPictures.h"

namespace {

using engine::Color;
using engine::Input;

// Touches and lifts the match's joystick and compares the opacity of its pictures with fixed
// lists. The constructor builds the canvas, the joystick and its pictures, adds the hider, and
// hands the canvas to the match switched off, because the match switches it on when play starts.
// Touch and Lift each feed one pointer event into a frame, after which Alphas reads the result in
// the order of the hider's own list.
constexpr Color HALF_RED{1.0f, 0.2f, 0.1f, 0.5f};

class JoystickerHiderTest : public matchtest::MatchFixture {
  protected:
    JoystickerHiderTest() {
        canvas = engine::UiFactory::CreateCanvas("InputCanvas")->gameObject();
        joystick = engine::GameObject::Create(engine::VirtualJoystick::DEFAULT_NAME, canvas)
                       ->AddComponent<engine::VirtualJoystick>();
        AddJoystickPictures(*joystick);
        half = engine::UiFactory::CreateImage("Glow", joystick->gameObject(), HALF_RED);
        // Switched off so that the tests also cover a picture that is inactive when the hider
        // gathers its list.
        half->gameObject()->SetActive(false);
        // Added after the three pictures, so they are all there to be found whenever the hider
        // looks for them.
        hider = joystick->gameObject()->AddComponent<JoystickerHider>();
        canvas->SetActive(false);
        StartMatch([this](GameManager& m) { m.inputCanvas = canvas; });
    }

    std::vector<float> Alphas() const {
        std::vector<float> alphas;
        for (const auto& image : hider->imagesJoystick) {
            alphas.push_back(image->color.a);
        }
        return alphas;
    }
    static std::vector<float> Hidden() { return {0.0f, 0.0f, 0.0f}; }
    // Base, handle, glow. The comparison is exact, so each opacity must come back as the very same
    // float; the last one is the alpha of HALF_RED.
    static std::vector<float> Designed() { return {0.22f, 0.65f, 0.5f}; }

    void Touch() {
        StepFeeding([this] { Input::Driver::PointerDown(joystick->restPosition()); });
    }
    void Lift() {
        StepFeeding([this] { Input::Driver::PointerUp(joystick->restPosition()); });
    }

    engine::GameObject* canvas = nullptr;
    engine::VirtualJoystick* joystick = nullptr;
    engine::Image* half = nullptr;
    JoystickerHider* hider = nullptr;
};

TEST_F(JoystickerHiderTest, DuringPlayAFingerShowsEachPictureAtItsDesignedOpacity) {
    RunToPlay();
    ASSERT_TRUE(canvas->activeSelf()) << "play switches the joystick canvas on";
    ASSERT_EQ(hider->imagesJoystick.size(), 3U) << "the base, the handle and the switched-off glow";
    Step();
    EXPECT_EQ(Alphas(), Hidden()) << "hidden from the second frame";

    Touch();
    ASSERT_TRUE(joystick->isPressed());
    EXPECT_EQ(Alphas(), Designed());
    EXPECT_EQ(half->color, HALF_RED) << "red, green and blue kept, half opacity back at half";

    Lift();
    EXPECT_EQ(Alphas(), Hidden());
    EXPECT_EQ(half->color, Color(HALF_RED.r, HALF_RED.g, HALF_RED.b, 0.0f));

    // A hider that read the opacities again while hidden would have recorded zeros, and this
    // second touch would show nothing.
    Touch();
    EXPECT_EQ(Alphas(), Designed()) << "the designed opacity survives a hide";
}

TEST_F(JoystickerHiderTest, ATouchBeforePlayLeavesTheJoystickUnseenAndLiftingKeepsItSo) {
    // Switched on by hand, as the match does so only when play starts.
    canvas->SetActive(true);
    Step(2);
    ASSERT_NE(match->GameState(), GameState::Play);
    ASSERT_EQ(Alphas(), Hidden());

    Touch();
    EXPECT_TRUE(joystick->isPressed()) << "the joystick still takes the finger";
    EXPECT_EQ(Alphas(), Hidden());
    Lift();
    EXPECT_EQ(Alphas(), Hidden());
}

TEST_F(JoystickerHiderTest, AFingerDownWhenPlayStopsDoesNotLeaveTheJoystickShown) {
    RunToPlay();
    Step();
    Touch();
    ASSERT_EQ(Alphas(), Designed());

    // Off and on again with no Lift between, so the finger still counts as down when the canvas
    // returns.
    canvas->SetActive(false);
    canvas->SetActive(true);
    EXPECT_EQ(Alphas(), Hidden());
}

}  // namespace
