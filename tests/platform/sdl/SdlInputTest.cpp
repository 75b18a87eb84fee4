// SDL's events as the game's input: the left button or the first finger is the pointer, touch
// is not counted twice, keys map to the game's keys, and Space lifts the pointer.

#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/core/Input.h"
#include "platform/sdl/SdlInput.h"

namespace {

using namespace engine;

// Builds SDL events by hand, feeds them to SdlInput and reads the outcome from the static Input,
// without a window or SDL's event queue. Feed returns whether it made use of the event. Input is
// shared by all tests, so the constructor resets it, and Input::Driver::BeginFrame marks off
// frames within a test, dropping the previous frame's presses, releases and pointer events.
class SdlInputTest : public testing::Test {
  protected:
    SdlInputTest() {
        Input::Driver::Reset();
        // Finger positions are turned into pixels with this size, so the expected numbers below
        // depend on it.
        Screen::SetSize(540, 960);
    }

    static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0,
                           Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union: motion and button share memory, so only the member that goes with
        // the type may be filled.
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = button;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        // SDL gives finger positions as fractions of the window, 0 to 1, not as pixels.
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event Key(Uint32 type, SDL_Scancode code, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = code;
        e.key.repeat = repeat;
        return e;
    }

    SdlInput input;
};

TEST_F(SdlInputTest, LeftButtonIsThePointerInScreenPixels) {
    // Mouse positions are multiplied by the scale: (10, 20) in the window is (20, 40) on the
    // screen.
    input.SetScale(2.0f, 2.0f);
    EXPECT_TRUE(input.Feed(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20)));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(20, 40));
    Input::Driver::BeginFrame();
    EXPECT_FALSE(input.Feed(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20, 0, SDL_BUTTON_RIGHT)));
    input.Feed(Mouse(SDL_MOUSEMOTION, 30, 20));
    input.Feed(Mouse(SDL_MOUSEBUTTONUP, 30, 20));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    // Just the move and the release: the press went with the last frame and the right button left
    // no event.
    ASSERT_EQ(Input::pointerEvents().size(), 2u);
    EXPECT_EQ(Input::pointerEvents()[0].kind, Input::PointerEvent::Kind::Move);
}

TEST_F(SdlInputTest, FirstFingerIsThePointerAndItsMouseCopyIsIgnored) {
    EXPECT_TRUE(input.Feed(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.75f)));
    // 0.5 * 540 = 270 and 0.75 * 960 = 720.
    EXPECT_EQ(Input::mousePosition(), Vector2(270, 720));
    // SDL also sends touches as mouse events marked with SDL_TOUCH_MOUSEID. Taking them would
    // press the pointer twice.
    EXPECT_FALSE(input.Feed(Mouse(SDL_MOUSEBUTTONDOWN, 270, 720, SDL_TOUCH_MOUSEID)));
    EXPECT_FALSE(input.Feed(Finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f)));  // a second finger
    // Finger 8 never became the pointer, so lifting it must not release what finger 7 still holds.
    EXPECT_FALSE(input.Feed(Finger(SDL_FINGERUP, 8, 0.1f, 0.1f)));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_TRUE(input.Feed(Finger(SDL_FINGERMOTION, 7, 0.6f, 0.75f)));
    EXPECT_TRUE(input.Feed(Finger(SDL_FINGERUP, 7, 0.6f, 0.75f)));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(324, 720));
    // Down, move and up of finger 7; the mouse copy and finger 8 added nothing.
    EXPECT_EQ(Input::pointerEvents().size(), 3u);
}

TEST_F(SdlInputTest, KeysMapToTheGamesKeysAndSpaceLiftsThePointer) {
    struct Case {
        SDL_Scancode code;
        KeyCode key;
    };
    // Each case has a key of its own, so no new frame is needed between them.
    for (const Case& c :
         {Case{SDL_SCANCODE_LEFT, KeyCode::Left}, Case{SDL_SCANCODE_W, KeyCode::W},
          Case{SDL_SCANCODE_D, KeyCode::D}, Case{SDL_SCANCODE_ESCAPE, KeyCode::Escape}}) {
        EXPECT_TRUE(input.Feed(Key(SDL_KEYDOWN, c.code)));
        EXPECT_TRUE(Input::GetKeyDown(c.key));
        EXPECT_TRUE(input.Feed(Key(SDL_KEYUP, c.code)));
        EXPECT_FALSE(Input::GetKey(c.key));
    }
    EXPECT_FALSE(input.Feed(Key(SDL_KEYDOWN, SDL_SCANCODE_Q)));
    Input::Driver::BeginFrame();
    input.Feed(Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    // The pointer was never pressed in this test, yet Space reports a release.
    EXPECT_TRUE(Input::GetMouseButtonUp(0));  // a desktop player's slide
    // Clears the first release, so one seen after this could come only from the repeat.
    Input::Driver::BeginFrame();
    input.Feed(Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE, 1));  // held: no new release
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

}  // namespace
