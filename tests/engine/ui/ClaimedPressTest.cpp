// A press that the UI takes belongs to the UI: the on-screen joystick under a button, a list or
// a text field stays at rest, while a press on a bare picture, or through a screen that blocks
// nothing, still steers.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/render/VirtualJoystick.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiScript.h"

using engine::Button;
using engine::GameObject;
using engine::Vector2;
using engine::VirtualJoystick;

namespace {

class ClaimedPressTest : public testing_support::UiFixture {
  protected:
    ClaimedPressTest() {
        // Over the whole screen, as in the match.
        joystick = GameObject::Create("PlayerController")->AddComponent<VirtualJoystick>();
        joystick->AddPointerDownListener([this] { ++downs; });
        Step();
    }

    // A finger lands on `p` and drags a full reach to the right in the same frame; whether
    // the joystick took it. The finger lifts in the next frame.
    bool Steers(Vector2 p) {
        const Vector2 to = p + Vector2(joystick->radiusPixels(), 0.0f);
        FrameWith([&] {
            engine::Input::Driver::PointerDown(p);
            engine::Input::Driver::PointerMove(to);
        });
        const bool steered = joystick->isPressed() && joystick->horizontal() > 0.99f;
        Release(to);
        return steered;
    }

    VirtualJoystick* joystick = nullptr;
    int downs = 0;
};

TEST_F(ClaimedPressTest, WhatTakesThePressKeepsItFromTheJoystickUnderIt) {
    struct Case {
        const char* what;
        std::function<void(GameObject*)> build;
        bool steers;
    };
    const std::vector<Case> cases = {
        {"a button", [this](GameObject* at) { MakeButton("Button", at); }, false},
        {"a button that is not interactable now",
         [this](GameObject* at) { MakeButton("Button", at)->SetInteractable(false); }, false},
        {"a picture on a button",
         [this](GameObject* at) {
             Panel("Icon", MakeButton("Button", at)->gameObject(), {}, {40, 40});
         },
         false},
        {"a list",
         [this](GameObject* at) {
             Panel("List", at, {}, {300, 300})->gameObject()->AddComponent<engine::ScrollRect>();
         },
         false},
        {"a text field",
         [this](GameObject* at) {
             Panel("Field", at, {}, {300, 60})->gameObject()->AddComponent<engine::InputField>();
         },
         false},
        {"nothing", [](GameObject*) {}, true},
        {"a bare picture", [this](GameObject* at) { Panel("Picture", at); }, true},
        {"a button whose component is off",
         [this](GameObject* at) { MakeButton("Button", at)->SetEnabled(false); }, true},
        {"a picture that takes no pointer",
         [this](GameObject* at) {
             Panel("Veil", at, {}, {540, 960})->raycastTarget = false;
         },
         true},
        {"a button on a screen that is hidden and blocks nothing",
         [this](GameObject* at) {
             auto* group = at->AddComponent<engine::CanvasGroup>();
             group->alpha = 0.0f;
             group->blocksRaycasts = false;
             MakeButton("Button", at);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* holder =
            engine::RectTransform::Create(std::string("Holder ") + c.what, Root())->gameObject();
        engine::RectTransform::Of(*holder)->Stretch();
        c.build(holder);
        EXPECT_EQ(Steers(At(0, 0)), c.steers);
        // Beside the element the joystick steers whatever is in the middle.
        EXPECT_TRUE(Steers(At(0, -300)));
        holder->SetActive(false);
    }
}

TEST_F(ClaimedPressTest, TheButtonStillGetsItsClickAndTheJoystickNeverHearsOfIt) {
    Button* button = MakeButton("Next", Root());
    int clicks = 0;
    button->onClick.AddListener([&clicks] { ++clicks; });
    Tap(At(0, 0));
    // As a script taps it: the press and the lift in one frame.
    FrameWith([] { engine::ClickUiObject("Next"); });
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(downs, 0);
    EXPECT_FALSE(joystick->isPressed());

    // A finger that lands on the button and drags off it onto the arena steers nothing
    // until it lifts and lands again.
    Press(At(0, 0));
    Move(At(0, -300));
    EXPECT_FALSE(joystick->isPressed());
    Release(At(0, -300));
    EXPECT_EQ(clicks, 2);
    Press(At(0, -300));
    EXPECT_TRUE(joystick->isPressed());
    EXPECT_EQ(downs, 1);
}

}  // namespace
