// The on-screen joystick: axes from a drag (right and up positive, clamped to its reach),
// release and reset, the area a finger must land in, presses the interface took, the keyboard,
// and the name it is found by.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/render/VirtualJoystick.h"
#include "support/WorldFixture.h"

namespace {

using namespace engine;

class VirtualJoystickTest : public testing_support::WorldFixture {
  protected:
    VirtualJoystickTest() {
        // The positions in these tests are pixels on this screen, with y growing downward.
        Screen::SetSize(540, 960);
        joystick = GameObject::Create("PlayerController")->AddComponent<VirtualJoystick>();
        joystick->AddPointerDownListener([this] { ++downs; });
        joystick->AddPointerUpListener([this] { ++ups; });
        // One step without input, so the joystick has been through a frame before a test touches
        // it.
        Step();
    }

    // One frame with `input` fed in before it runs.
    void Frame(const std::function<void()>& input) {
        realTime += FRAME;
        // The new input frame is opened before the events are fed in, so they belong to the frame
        // the world then runs.
        Input::Driver::BeginFrame();
        input();
        world->Frame(static_cast<float>(FRAME), realTime);
    }

    Vector2 Axes() { return {joystick->horizontal(), joystick->vertical()}; }

    VirtualJoystick* joystick = nullptr;
    int downs = 0;
    int ups = 0;
};

TEST_F(VirtualJoystickTest, DragGivesAxesRightAndUpPositiveWithinItsReach) {
    struct Case {
        const char* name;
        Vector2 drag;  // in reaches, screen directions (y down)
        Vector2 axes;
    };
    // The x and y of a unit vector at 45 degrees, about 0.707.
    const float d = std::sqrt(0.5f);
    // The vertical axis has the opposite sign to the screen's y. The diagonal drag (1, -1) is 1.41
    // reaches long, so it is scaled back to length 1 and gives (0.707, 0.707), not (1, 1).
    const Case cases[] = {
        {"full right", {1.0f, 0.0f}, {1.0f, 0.0f}},
        {"full up", {0.0f, -1.0f}, {0.0f, 1.0f}},
        {"half down left", {-0.5f, 0.5f}, {-0.5f, -0.5f}},
        {"far right is still full right", {3.0f, 0.0f}, {1.0f, 0.0f}},
        {"far up right stays on the circle", {1.0f, -1.0f}, {d, d}},
        {"a small push", {0.0f, -0.3f}, {0.0f, 0.3f}},
    };
    const Vector2 landing{300.0f, 700.0f};
    // Asked of the joystick, so the cases hold whatever its size in pixels.
    const float reach = joystick->radiusPixels();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Down and move arrive in one frame. The base must stay where the finger landed, not where
        // it had got to by the time the joystick ran.
        Frame([&] {
            Input::Driver::PointerDown(landing);
            Input::Driver::PointerMove(landing + c.drag * reach);
        });
        EXPECT_EQ(joystick->basePosition(), landing);  // the base floats to the finger
        EXPECT_NEAR(Axes().x, c.axes.x, 1e-4f);
        EXPECT_NEAR(Axes().y, c.axes.y, 1e-4f);
        Frame([&] { Input::Driver::PointerUp(landing + c.drag * reach); });
        EXPECT_EQ(Axes(), Vector2(0.0f, 0.0f));
    }
    // One press and one release for each of the six cases; the moves in between tell the listeners
    // nothing.
    EXPECT_EQ(downs, 6);
    EXPECT_EQ(ups, 6);
}

TEST_F(VirtualJoystickTest, ReleaseRestsTheHandleAndTellsTheListenersOnce) {
    Frame([] { Input::Driver::PointerDown({270, 800}); });
    Frame([] { Input::Driver::PointerMove({330, 800}); });
    EXPECT_TRUE(joystick->isPressed());
    EXPECT_GT(joystick->horizontal(), 0.5f);
    EXPECT_EQ(downs, 1);
    Frame([] { Input::Driver::PointerUp({330, 800}); });
    EXPECT_FALSE(joystick->isPressed());
    EXPECT_EQ(joystick->handlePosition(), joystick->restPosition());
    EXPECT_EQ(ups, 1);
    Frame([] { Input::Driver::PointerUp({330, 800}); });  // a second lift is nothing new
    EXPECT_EQ(ups, 1);
}

TEST_F(VirtualJoystickTest, FingerLandingOutsideTheAreaDoesNotSteer) {
    // In fractions of the screen: the area starts at 0.5 * 960 = 480 pixels, so a landing at y =
    // 200 is outside it.
    joystick->area = {0.0f, 0.5f, 1.0f, 0.5f};  // the lower half of the screen
    Frame([] {
        Input::Driver::PointerDown({270, 200});
        Input::Driver::PointerMove({370, 200});
    });
    EXPECT_FALSE(joystick->isPressed());
    EXPECT_EQ(Axes(), Vector2(0.0f, 0.0f));
    EXPECT_EQ(downs, 0);
    Frame([] { Input::Driver::PointerUp({370, 200}); });
    // A touch that was never taken must not be reported as released either.
    EXPECT_EQ(ups, 0);
}

TEST_F(VirtualJoystickTest, ArrowKeysAndWasdDriveTheSameAxesOverAFinger) {
    struct Case {
        const char* name;
        std::vector<KeyCode> keys;
        Vector2 axes;
    };
    const float d = std::sqrt(0.5f);
    const std::vector<Case> cases = {
        {"right arrow", {KeyCode::Right}, {1.0f, 0.0f}},
        {"A", {KeyCode::A}, {-1.0f, 0.0f}},
        {"W and D", {KeyCode::W, KeyCode::D}, {d, d}},
        {"down and S together count once", {KeyCode::Down, KeyCode::S}, {0.0f, -1.0f}},
        {"left and right cancel", {KeyCode::Left, KeyCode::Right}, {0.0f, 0.0f}},
    };
    // A finger steering left the whole time; keys win while held.
    Frame([] {
        Input::Driver::PointerDown({270, 800});
        Input::Driver::PointerMove({170, 800});
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame([&] {
            for (KeyCode key : c.keys) {
                Input::Driver::KeyDown(key);
            }
        });
        // Keys that cancel out count as no keys, so the finger steers again and x is -1 instead of
        // 0.
        const bool cancelled = c.axes == Vector2(0.0f, 0.0f);
        EXPECT_NEAR(Axes().x, cancelled ? -1.0f : c.axes.x, 1e-4f);
        EXPECT_NEAR(Axes().y, c.axes.y, 1e-4f);
        // Lifted after each case, or the keys would add to those of the next one.
        Frame([&] {
            for (KeyCode key : c.keys) {
                Input::Driver::KeyUp(key);
            }
        });
        EXPECT_NEAR(Axes().x, -1.0f, 1e-4f);  // back to the finger
    }
}

TEST_F(VirtualJoystickTest, ResetWhileHeldIgnoresThatFingerUntilItLifts) {
    Frame([] {
        Input::Driver::PointerDown({270, 800});
        Input::Driver::PointerMove({270, 700});
    });
    ASSERT_GT(joystick->vertical(), 0.9f);
    joystick->ResetJoystick();
    // Read without a frame in between: the reset itself puts the axes to zero.
    EXPECT_EQ(Axes(), Vector2(0.0f, 0.0f));
    // The finger is still down and moves a long way, but its touch was dropped at the reset and
    // must not steer again.
    Frame([] { Input::Driver::PointerMove({370, 700}); });
    EXPECT_EQ(Axes(), Vector2(0.0f, 0.0f));
    Frame([] { Input::Driver::PointerUp({370, 700}); });
    EXPECT_EQ(ups, 0);  // that touch ended for the joystick at the reset
    // A new press after the lift is an ordinary one and steers at once.
    Frame([] {
        Input::Driver::PointerDown({270, 800});
        Input::Driver::PointerMove({370, 800});
    });
    EXPECT_GT(joystick->horizontal(), 0.9f);
}

TEST_F(VirtualJoystickTest, APressTheInterfaceClaimedIsNotTheJoysticksButTheNextOneIs) {
    Frame([] {
        Input::Driver::PointerDown({270, 800});
        // Claimed after the press but before the world runs, so the joystick finds the press
        // already taken when it looks.
        Input::ClaimPointerEvent(0);
        Input::Driver::PointerMove({370, 800});
    });
    EXPECT_FALSE(joystick->isPressed());
    EXPECT_EQ(Axes(), Vector2(0.0f, 0.0f));
    // Lifted and pressed again within one frame, this time on the arena.
    Frame([] {
        Input::Driver::PointerUp({370, 800});
        Input::Driver::PointerDown({270, 800});
        Input::Driver::PointerMove({270, 700});
    });
    EXPECT_TRUE(joystick->isPressed());
    EXPECT_GT(joystick->vertical(), 0.9f);
    EXPECT_EQ(downs, 1);
    // The lift belonged to the claimed press, so the listeners hear nothing of it.
    EXPECT_EQ(ups, 0);
}

// Reads the axes in the physics step, as the player's character does.
class AxisReader : public Component {
  public:
    float seen = 0.0f;
    // Looks the joystick up by name at each physics step and keeps no pointer, so disabling the
    // joystick shows here as an axis of 0.
    void FixedUpdate() override { seen = VirtualJoystick::GetHorizontalAxis("PlayerController"); }
};

TEST_F(VirtualJoystickTest, FoundByItsNameWhileEnabledAndReadByThePhysicsInTheSameFrame) {
    EXPECT_EQ(VirtualJoystick::Get("PlayerController"), joystick);
    auto* reader = GameObject::Create("Reader")->AddComponent<AxisReader>();
    // Lets the reader take part in a frame before the drag is fed in.
    Step();
    Frame([] {
        Input::Driver::PointerDown({270, 800});
        Input::Driver::PointerMove({370, 800});
    });
    // Full right already in the frame of the drag: the joystick must take its input before the
    // physics step reads it, or this would still be 0.
    EXPECT_FLOAT_EQ(reader->seen, 1.0f);
    // The finger is still down and dragged right, so the 0 read below comes from the lookup no
    // longer finding the joystick.
    joystick->SetEnabled(false);
    EXPECT_EQ(VirtualJoystick::Get("PlayerController"), nullptr);
    Step();
    EXPECT_FLOAT_EQ(reader->seen, 0.0f);
    EXPECT_EQ(VirtualJoystick::Get("Elsewhere"), nullptr);
    // An unknown name reads as a joystick at rest, so callers need not check for one first.
    EXPECT_FLOAT_EQ(VirtualJoystick::GetVerticalAxis("Elsewhere"), 0.0f);
}

}  // namespace
