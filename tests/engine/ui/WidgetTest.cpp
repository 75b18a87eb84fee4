// The widgets the screens are built from: sliders, text fields, scroll views, animations.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/core/Time.h"
#include "engine/ui/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

using engine::AnimationClip;
using engine::AnimationTrack;
using engine::RectTransform;
using engine::Vector2;

namespace {

// Builds each widget by hand on the fixture's canvas, acts on it through its methods or through
// pointer, wheel and text input, and compares the result with numbers worked out from the sizes
// and durations given. The fixture adds nothing of its own, so no widget is shared between tests.
// Listeners are attached before the actions they should hear, and timed behaviour is checked after
// running frames for a set time.
class WidgetTest : public testing_support::UiFixture {};

}  // namespace

TEST_F(WidgetTest, ASliderClampsItsValueAndMovesItsFillAndHandle) {
    auto* area = RectTransform::Create("Slider", Root());
    area->SetSizeDelta({400, 40});
    auto* slider = area->gameObject()->AddComponent<engine::Slider>();
    auto* fill = RectTransform::Create("Fill", area->gameObject());
    auto* handle = RectTransform::Create("Handle", area->gameObject());
    slider->fillRect = fill;
    slider->handleRect = handle;
    std::vector<float> heard;
    slider->onValueChanged.AddListener([&heard](float v) { heard.push_back(v); });

    slider->SetValue(0.6f);
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.6f);
    EXPECT_FLOAT_EQ(handle->anchorMin.x, 0.6f);
    slider->SetValue(7.0f);
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    slider->SetValue(1.0f);  // no change, no call
    // Moves the fill like an ordinary set but leaves the listener out, so the list below ends at
    // 1.0.
    slider->SetValueWithoutNotify(0.2f);
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.2f);
    EXPECT_EQ(heard, (std::vector<float>{0.6f, 1.0f}));

    // The player presses at three quarters of the bar.
    area->gameObject()->AddComponent<engine::Image>();
    // The bar is 400 wide and centred, so it runs from -200 to 200, and a press at 100 gives (100
    // + 200) / 400 = 0.75. The image added just above gives the pointer something to hit.
    Press(At(100, 0));
    EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);
    slider->SetInteractable(false);
    // The left end would set the value to 0 if the slider still listened.
    Press(At(-200, 0));
    EXPECT_NEAR(slider->value(), 0.75f, 1e-4f) << "not interactable";
}

TEST_F(WidgetTest, ATextFieldTakesTypingUpToItsLimitOnceFocused) {
    engine::Image* box = Panel("Name", Root(), {}, {400, 60});
    auto* field = box->gameObject()->AddComponent<engine::InputField>();
    auto* shown = Panel("Text", box->gameObject())->gameObject()->AddComponent<engine::Text>();
    // The label lies over the middle of the box, where the tap lands, and would take it from the
    // field.
    shown->raycastTarget = false;
    field->textComponent = shown;
    field->characterLimit = 5;
    std::vector<std::string> ended;
    field->onEndEdit.AddListener([&ended](const std::string& t) { ended.push_back(t); });

    FrameWith([] { engine::UiInput::Driver::Text("ignored"); });
    EXPECT_EQ(field->text(), "") << "typing goes nowhere without focus";

    Tap(At(0, 0));
    ASSERT_TRUE(field->isFocused());
    // Two text events in one frame are both taken, in order. "Zoë" fills three of the five places,
    // the tab takes none, "R" and "a" fill the rest and "y" is lost.
    FrameWith([] {
        engine::UiInput::Driver::Text("Zoë");
        engine::UiInput::Driver::Text("\tRay");
    });
    EXPECT_EQ(field->text(), "ZoëRa") << "five characters, the tab dropped";
    EXPECT_EQ(shown->text, "ZoëRa");
    // Three presses in one frame remove "a", "R" and the two-byte "ë"; removing bytes would leave
    // half a letter.
    FrameWith([] {
        engine::UiInput::Driver::Backspace();
        engine::UiInput::Driver::Backspace();
        engine::UiInput::Driver::Backspace();
    });
    EXPECT_EQ(field->text(), "Zo") << "backspace takes whole characters";
    FrameWith([] { engine::UiInput::Driver::Submit(); });
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"Zo"}));

    // The field no longer has the focus here, so the limit does not depend on editing.
    field->SetText("Astronaut");
    EXPECT_EQ(field->text(), "Astro") << "text set by the game is cut to the limit too";
}

TEST_F(WidgetTest, AScrollViewFollowsTheDragAndTheWheelButKeepsItsContentInView) {
    engine::Image* viewport = Panel("Viewport", Root(), {}, {300, 400});
    auto* scroll = viewport->gameObject()->AddComponent<engine::ScrollRect>();
    scroll->horizontal = false;
    // Without the glide the content stays where the drag left it, so the positions can be compared
    // exactly.
    scroll->inertia = false;
    auto* content = RectTransform::Create("Content", viewport->gameObject());
    // Anchored and pivoted at its top edge, the content has y = 0 when its top is in view, and y
    // grows as it scrolls toward the end.
    content->SetAnchors({0, 1}, {1, 1}).SetPivot({0.5f, 1}).SetSizeDelta({0, 1000});
    scroll->content = content;
    Panel("Item", content->gameObject(), {}, {100, 100});

    Press(At(0, 0));
    Move(At(0, 50));    // past the drag threshold: the drag begins here
    Move(At(30, 250));  // up by 200 more; sideways is locked
    Release(At(30, 250));
    // The 50 units that led up to the drag do not count: only the move from 50 to 250 scrolls.
    EXPECT_EQ(content->anchoredPosition(), Vector2(0, 200));

    // The drag ended at 250, outside the viewport, whose top is at 200. This brings the pointer
    // back over it for the wheel.
    Move(At(0, 0));
    FrameWith([] { engine::UiInput::Driver::Scroll({0, -2}); });
    // Each wheel step scrolls 40 units, so two steps lead from 200 to 280.
    EXPECT_EQ(content->anchoredPosition(), Vector2(0, 280)) << "two steps toward the end";
    scroll->SetContentPosition({0, 5000});
    // The furthest position is the content's height less the viewport's: 1000 - 400 = 600.
    EXPECT_EQ(content->anchoredPosition(), Vector2(0, 600)) << "the bottom stays in view";
    scroll->SetContentPosition({0, -50});
    EXPECT_EQ(content->anchoredPosition(), Vector2(0, 0)) << "the top stays in view";
}

TEST_F(WidgetTest, AFlickedListGlidesOnAndSlowsDown) {
    engine::Image* viewport = Panel("Viewport", Root(), {}, {300, 400});
    auto* scroll = viewport->gameObject()->AddComponent<engine::ScrollRect>();
    auto* content = RectTransform::Create("Content", viewport->gameObject());
    // With 3000 units of content in a 400 unit viewport there are 2600 to scroll, which leaves
    // room for the glide.
    content->SetAnchors({0, 1}, {1, 1}).SetPivot({0.5f, 1}).SetSizeDelta({0, 3000});
    scroll->content = content;
    Press(At(0, 0));
    // One move per frame at an even 20 units gives the list a steady speed to be released with.
    for (int i = 1; i <= 5; ++i) {
        Move(At(0, 20.0f * static_cast<float>(i)));
    }
    Release(At(0, 100));
    // Position and speed are taken before more frames run, as the base for the comparison after
    // the glide.
    const float released = content->anchoredPosition().y;
    const float speed = scroll->velocity().y;
    ASSERT_GT(speed, 0.0f);
    RunFor(0.5);
    EXPECT_GT(content->anchoredPosition().y, released);
    EXPECT_LT(scroll->velocity().y, speed);
}

TEST_F(WidgetTest, AnAnimatorPlaysNamedClipsAndRemembersThem) {
    engine::Image* panel = Panel("Panel", Root());
    auto* group = panel->gameObject()->AddComponent<engine::CanvasGroup>();
    auto* animator = panel->gameObject()->AddComponent<engine::Animator>();
    // Needed because the time scale is set to 0 below: on scaled time the clip would stay at its
    // first value.
    animator->unscaledTime = true;
    animator->AddState(AnimationClip{"Appear",
                                     {{AnimationTrack::Property::Scale, "", 0.5f, 1.0f, 0.5f},
                                      {AnimationTrack::Property::Alpha, "", 0.0f, 1.0f, 0.5f}}});
    // The last two numbers are the duration and the delay: the fade starts a quarter of a second
    // after the play and takes another quarter.
    animator->AddState(AnimationClip{
        "Disappear", {{AnimationTrack::Property::Alpha, "", 1.0f, 0.0f, 0.25f, 0.25f}}});

    engine::Time::SetTimeScale(0.0f);  // a panel that opens while the game is paused
    animator->Play("Appear");
    // No frame has run since the play, so the panel is never drawn at its full size before it
    // appears.
    EXPECT_FLOAT_EQ(panel->transform().localScale().x, 0.5f) << "the first value at once";
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    RunFor(0.25);
    // Half of the 0.5 seconds has passed, so the scale is half way from 0.5 to 1. The tolerance
    // allows for whole frames.
    EXPECT_NEAR(panel->transform().localScale().x, 0.75f, 0.02f);
    EXPECT_TRUE(animator->IsPlaying());
    RunFor(0.3);
    // After 0.55 seconds in all the clip is over and rests exactly on its end values.
    EXPECT_FLOAT_EQ(panel->transform().localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_FALSE(animator->IsPlaying());

    animator->Play("Disappear");
    RunFor(0.2);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f) << "still in its delay";
    // An unknown name only logs a warning: the current state and the list of played states stay as
    // they were.
    animator->Play("Missing");
    EXPECT_TRUE(Logged(engine::LogLevel::Warning, "has no state 'Missing'"));
    EXPECT_EQ(animator->currentState(), "Disappear");
    EXPECT_EQ(animator->playedStates(), (std::vector<std::string>{"Appear", "Disappear"}));
}

TEST_F(WidgetTest, APlayReplacesTheClipThatWasRunning) {
    engine::Image* panel = Panel("Panel", Root());
    auto* animator = panel->gameObject()->AddComponent<engine::Animator>();
    animator->AddState(AnimationClip{"Grow", {{AnimationTrack::Property::Scale, "", 1, 2, 1}}});
    animator->AddState(AnimationClip{"Shrink", {{AnimationTrack::Property::Scale, "", 1, 0, 1}}});
    animator->Play("Grow");
    RunFor(0.5);
    // Grow is half way, at 1.5, when it is replaced. The 1.5 seconds that follow outlast both
    // clips, so a Grow still running would have had time to show in the final scale.
    animator->Play("Shrink");
    RunFor(1.5);
    EXPECT_FLOAT_EQ(panel->transform().localScale().x, 0.0f);
}

TEST_F(WidgetTest, ALegacyAnimationPlaysItsOneClipWhenEnabledAndCanLoop) {
    engine::GameObject* coin = Panel("Coin", Root())->gameObject();
    // The object is off while the component is added, so the clip is in place before enabling
    // starts it.
    coin->SetActive(false);
    auto* animation = coin->AddComponent<engine::Animation>();
    animation->clip =
        AnimationClip{"Pulse", {{AnimationTrack::Property::Scale, "", 1, 2, 0.5f}}, true};
    EXPECT_FALSE(animation->isPlaying());
    coin->SetActive(true);
    RunFor(0.75);
    EXPECT_TRUE(animation->isPlaying()) << "looping";
    // 0.75 seconds is one full pass of 0.5 and half of the next: half way from 1 to 2. Without the
    // loop the clip would have ended.
    EXPECT_NEAR(coin->transform().localScale().x, 1.5f, 0.05f);
    coin->SetActive(false);
    EXPECT_FALSE(animation->isPlaying());
}

TEST_F(WidgetTest, ARawImageShowsADecodedPictureAndSaysWhyWhenItCannot) {
    auto* picture = Panel("Ad", Root())->gameObject()->AddComponent<engine::RawImage>();
    // The content does not matter, only the length: 16 bytes pass the test decoder's check for at
    // least 4.
    const std::vector<std::byte> garbage(16, std::byte{0x42});
    EXPECT_FALSE(picture->LoadImage(garbage, "ads/icon.png"));
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "ads/icon.png"));
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "no image decoder is installed"));

    // The decoder is set for the whole Texture class, not for this picture. It answers any long
    // enough input with a 3 by 2 white texture and throws otherwise; the text of the exception
    // becomes the end of the logged error.
    engine::Texture::SetDecoder([](std::span<const std::byte> bytes) -> engine::TexturePtr {
        if (bytes.size() < 4) {
            throw std::runtime_error("not a PNG file");
        }
        return std::make_shared<engine::Texture>(3, 2, engine::Color::white());
    });
    EXPECT_TRUE(picture->LoadImage(garbage, "ads/icon.png"));
    // The next checks read through the texture, so the test stops here if there is none.
    ASSERT_TRUE(picture->texture);
    EXPECT_EQ(picture->texture->width(), 3);
    const std::vector<std::byte> shortFile(2);
    // A failed load returns false instead of passing the decoder's exception on.
    EXPECT_FALSE(picture->LoadImage(shortFile, "ads/broken.png"));
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "Image ads/broken.png cannot be shown: not a PNG"));
    EXPECT_EQ(picture->texture->width(), 3) << "the old picture stays";
    // Takes the decoder out again, since it would outlive the test and the first half of this one
    // relies on none being installed.
    engine::Texture::SetDecoder(nullptr);
}
