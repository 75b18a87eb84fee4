// ButtonEffect: its set-up checks, the press feedback, the one-second click lock and the
// drags it hands on to a scrolling list.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiFixture.h"
#include "screens/effects/ButtonEffect.h"

using engine::Button;
using engine::GameObject;
using engine::LogLevel;
using engine::Vector3;

namespace {

// Checks a press effect on UI buttons by laying out small screens, stepping frames, sending
// pointer input and reading back scale, material, click count and trigger entries. The fixture
// supplies two materials and one click counter. An effect goes onto an inactive object, gets its
// materials and is then switched on, which runs its set-up checks; a following frame wires it to
// the event trigger. Input therefore has to come after that frame, or about a tenth of a second
// later when the object had no trigger to begin with.
class ButtonEffectTest : public testing_support::UiFixture {
  protected:
    ButtonEffectTest() {
        normal->name = "normal";
        pressed->name = "pressed";
    }

    // A button with its own event trigger and an effect with both materials, wired.
    ButtonEffect* EffectOnButton(GameObject* parent, engine::Vector2 position = {}) {
        Button* button = MakeButton("Play", parent, position);
        // The counter belongs to the fixture, not to the button: a second button built in the same
        // test sets it back to zero, and both then add to it.
        clicks = 0;
        button->onClick.AddListener([this] { ++clicks; });
        // The trigger has to be there before the effect starts, so that the one frame below is
        // enough to wire it. Without it the effect adds its own and has no entries until 0.1 s
        // later.
        button->gameObject()->AddComponent<engine::EventTrigger>();
        auto* effect = AddEffect(button->gameObject());
        Step();  // Start wires it
        return effect;
    }
    ButtonEffect* AddEffect(GameObject* object, bool withMaterials = true) {
        // Configured before it wakes, as a scene builder does.
        object->SetActive(false);
        auto* effect = object->AddComponent<ButtonEffect>();
        if (withMaterials) {
            effect->effects = {normal, pressed};
        }
        // Switching the object on runs the effect's set-up checks at once. The set-up test relies
        // on this: it reads the log and the flags straight after this call, with no frame in
        // between.
        object->SetActive(true);
        return effect;
    }
    static Vector3 ScaleOf(const ButtonEffect* effect) { return effect->transform().localScale(); }

    engine::MaterialPtr normal = std::make_shared<engine::Material>();
    engine::MaterialPtr pressed = std::make_shared<engine::Material>();
    int clicks = 0;
};

}  // namespace

TEST_F(ButtonEffectTest, SetUpSwitchesOffWhatCannotWorkAndSaysWhere) {
    struct Case {
        const char* what;
        std::function<GameObject*()> make;
        bool withMaterials;
        const char* error;
        bool customAfter;
        bool enabledAfter;
    };
    // A missing image or a missing second material costs the effect its custom materials but
    // leaves it enabled. With no button on the object or above it there is nothing to react to, so
    // the component is disabled while its material flag stays as it was.
    const std::vector<Case> cases = {
        {"no image",
         [this] {
             auto* o = engine::RectTransform::Create("NoImage", Root())->gameObject();
             o->AddComponent<Button>();
             return o;
         },
         true, "TO USE CUSTOMATERIAL. \n Exception occurs in: NoImage", false, true},
        {"one material", [this] { return MakeButton("OneMaterial", Root())->gameObject(); }, false,
         "MUST FILL effects WITH AT LEAST 2 MATERIAL TO USE CUSTOMATERIAL. \n Exception occurs "
         "in: OneMaterial",
         false, true},
        {"no button", [this] { return Panel("Lonely", Root())->gameObject(); }, true,
         "THIS SCRIPT MUST BE ADD TO A BUTTON OR A CHILD OF A BUTTON. \n Exception occurs in: "
         "Lonely",
         true, false},
    };
    for (const Case& c : cases) {
        // Emptied per case, so that an error left by the case before cannot satisfy this one.
        logs.clear();
        ButtonEffect* effect = AddEffect(c.make(), c.withMaterials);
        EXPECT_TRUE(Logged(LogLevel::Error, c.error)) << c.what;
        EXPECT_EQ(effect->hasCustomMaterial, c.customAfter) << c.what;
        EXPECT_EQ(effect->enabled(), c.enabledAfter) << c.what;
    }
}

TEST_F(ButtonEffectTest, CustomMaterialsTurnTheButtonsOwnTransitionOffOnlyOnItsOwnObject) {
    ButtonEffect* own = EffectOnButton(Root());
    EXPECT_EQ(own->button->transition, Button::Transition::None);
    Button* parent = MakeButton("Parent", Root(), {0, 300});
    // The icon sits on a child object, so the effect has to look upwards for its button. It still
    // swaps its own material, but the parent keeps its colour tint because the swap does not
    // happen on the parent's own image.
    ButtonEffect* child = AddEffect(Panel("Icon", parent->gameObject())->gameObject());
    EXPECT_EQ(child->button.get(), parent) << "the nearest button above";
    EXPECT_EQ(parent->transition, Button::Transition::ColorTint);
    EXPECT_TRUE(child->hasCustomMaterial);
}

TEST_F(ButtonEffectTest, WithoutATriggerItAddsOneSaysSoTwiceAndWorksAfterATenthOfASecond) {
    Button* button = MakeButton("Shop", Root());
    ButtonEffect* effect = AddEffect(button->gameObject());
    Step();
    auto* trigger = button->GetComponent<engine::EventTrigger>();
    ASSERT_NE(trigger, nullptr);
    const std::string remark = "Shop has no EventTrigger component but still has ButtonEffect";
    EXPECT_TRUE(Logged(LogLevel::Info, remark));
    EXPECT_TRUE(Logged(LogLevel::Warning, remark));
    // After the first frame the trigger exists but is still empty; the entries follow with the
    // delay below. Code that reads them right after the start would find none.
    EXPECT_TRUE(trigger->triggers.empty());
    RunFor(0.1);
    ASSERT_EQ(trigger->triggers.size(), 4u) << "not in a list: no drag entries";
    const std::vector<engine::EventTriggerType> order = {
        engine::EventTriggerType::PointerExit, engine::EventTriggerType::PointerDown,
        engine::EventTriggerType::PointerClick, engine::EventTriggerType::PointerUp};
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(trigger->triggers[i].eventID, order[i]);
    }
    // The entries must also work, not just be listed: a press now has to shrink the button.
    Press(At(0, 0));
    EXPECT_EQ(ScaleOf(effect), effect->shrinkRatio);
}

TEST_F(ButtonEffectTest, APressShrinksAndSwapsTheMaterialAndLeavingRestoresBothWithoutAClick) {
    // Covers the 540 by 960 screen and is made before the button, so the pointer that leaves the
    // button moves onto another graphic instead of empty space.
    Panel("Background", Root(), {}, {540, 960});
    ButtonEffect* effect = EffectOnButton(Root());
    Press(At(0, 0));
    EXPECT_EQ(ScaleOf(effect), Vector3(0.9f, 0.9f, 1.0f));
    EXPECT_EQ(effect->image->material, pressed);
    Move(At(200, 300));
    EXPECT_EQ(ScaleOf(effect), Vector3::one());
    EXPECT_EQ(effect->image->material, normal);
    Release(At(200, 300));
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(effect->button->interactable()) << "no click, no lock";
}

TEST_F(ButtonEffectTest, ASecondTapWithinASecondDoesNothingAlsoWhileTheGameIsPaused) {
    ButtonEffect* effect = EffectOnButton(Root());
    // Stops game time for the whole test, so a lock counted on game time would never open and the
    // last tap would fail.
    engine::Time::SetTimeScale(0.0f);
    Tap(At(0, 0));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(effect->button->interactable()) << "locked at the end of the click's frame";
    RunFor(0.5);
    Press(At(0, 0));
    EXPECT_EQ(ScaleOf(effect), Vector3::one()) << "a locked button does not shrink";
    Release(At(0, 0));
    EXPECT_EQ(clicks, 1);
    // Together with the half second above this makes a full second since the click, plus the
    // frames the press and release took.
    RunFor(0.5);
    EXPECT_TRUE(effect->button->interactable()) << "one second of real time";
    Tap(At(0, 0));
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonEffectTest, DeactivatingDuringTheLockLeavesTheButtonInteractable) {
    ButtonEffect* effect = EffectOnButton(Root());
    Tap(At(0, 0));
    ASSERT_FALSE(effect->button->interactable());
    effect->gameObject()->SetActive(false);
    // Twice the length of the lock. The check after switching the object on again has no frame
    // before it, so the unlocking must not wait for a later update.
    RunFor(2.0);
    effect->gameObject()->SetActive(true);
    EXPECT_TRUE(effect->button->interactable());
    Tap(At(0, 0));
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonEffectTest, TheMasterSwitchTurnsEveryEffectOff) {
    ButtonEffect* effect = EffectOnButton(Root());
    effect->SetIsEnable(false);
    Press(At(0, 0));
    EXPECT_EQ(ScaleOf(effect), Vector3::one());
    Release(At(0, 0));
    EXPECT_EQ(clicks, 1) << "the button itself still works";
    EXPECT_TRUE(effect->button->interactable()) << "and is not locked";
}

TEST_F(ButtonEffectTest, AButtonInAScrollingListCanBeDraggedToScrollIt) {
    engine::Image* viewport = Panel("Viewport", Root(), {}, {400, 400});
    auto* scroll = viewport->gameObject()->AddComponent<engine::ScrollRect>();
    scroll->horizontal = false;
    scroll->inertia = false;
    auto* content = engine::RectTransform::Create("Content", viewport->gameObject());
    // Anchored and pivoted at its top edge, the content rests at y 0 and its y grows as the list
    // scrolls down. At 2000 high in a viewport of 400 it has ample room for this drag. With
    // inertia off it stays exactly where the finger leaves it.
    content->SetAnchors({0, 1}, {1, 1}).SetPivot({0.5f, 1}).SetSizeDelta({0, 2000});
    scroll->content = content;
    ButtonEffect* effect = EffectOnButton(content->gameObject());
    // 150 below the top of the list, which is 50 above the screen's centre.
    engine::RectTransform::Of(*effect->gameObject())
        ->SetAnchors({0.5f, 1}, {0.5f, 1})
        .SetAnchoredPosition({0, -150});
    auto* trigger = effect->GetComponent<engine::EventTrigger>();
    // The four pointer entries of a plain button and five more that pass drags on to the list.
    EXPECT_EQ(trigger->triggers.size(), 9u);

    Press(At(0, 50));
    // The first 30 units only get the drag started. The list then follows from 80 to 180, which
    // gives the 100 expected below and not the full 130 the finger travelled.
    Move(At(0, 80));
    Move(At(0, 180));
    Release(At(0, 180));
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 100.0f) << "the list followed the finger";
    EXPECT_EQ(clicks, 0) << "a scroll is no tap";
}
