// The event system: which element takes the pointer, what it hears, and when a press and a
// release make a click.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"

using engine::Button;
using engine::CanvasGroup;
using engine::EventTrigger;
using engine::EventTriggerType;
using engine::GameObject;
using engine::PointerEventData;

namespace {

// Writes down every event its object hears.
class Recorder : public engine::Component,
                 public engine::IPointerEnterHandler,
                 public engine::IPointerExitHandler,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IPointerClickHandler,
                 public engine::IInitializePotentialDragHandler,
                 public engine::IBeginDragHandler,
                 public engine::IDragHandler,
                 public engine::IEndDragHandler,
                 public engine::IScrollHandler {
  public:
    // In order of arrival. Tests compare the whole list, so an extra event or a swapped pair fails
    // as surely as a missing one.
    std::vector<std::string> events;
    void OnPointerEnter(PointerEventData&) override { events.push_back("enter"); }
    void OnPointerExit(PointerEventData&) override { events.push_back("exit"); }
    void OnPointerDown(PointerEventData&) override { events.push_back("down"); }
    void OnPointerUp(PointerEventData&) override { events.push_back("up"); }
    void OnPointerClick(PointerEventData&) override { events.push_back("click"); }
    void OnInitializePotentialDrag(PointerEventData&) override { events.push_back("init"); }
    void OnBeginDrag(PointerEventData&) override { events.push_back("begin"); }
    void OnDrag(PointerEventData&) override { events.push_back("drag"); }
    void OnEndDrag(PointerEventData&) override { events.push_back("end"); }
    void OnScroll(PointerEventData&) override { events.push_back("scroll"); }
};

// Hears the pointer come and go.
class Hover : public engine::Component,
              public engine::IPointerEnterHandler,
              public engine::IPointerExitHandler {
  public:
    std::vector<std::string> events;
    void OnPointerEnter(PointerEventData&) override { events.push_back("enter"); }
    void OnPointerExit(PointerEventData&) override { events.push_back("exit"); }
};

// Takes only presses and clicks, like a button without drag handling.
class ClickOnly : public engine::Component,
                  public engine::IPointerDownHandler,
                  public engine::IPointerUpHandler,
                  public engine::IPointerClickHandler {
  public:
    std::vector<std::string> events;
    void OnPointerDown(PointerEventData&) override { events.push_back("down"); }
    void OnPointerUp(PointerEventData&) override { events.push_back("up"); }
    void OnPointerClick(PointerEventData&) override { events.push_back("click"); }
};

using Events = std::vector<std::string>;

// Adds click counting to the fixture. A test gets a number from Clicks and passes it to Count
// after the taps.
class EventRoutingTest : public testing_support::UiFixture {
  protected:
    // Returns the counter's index in counters_. The listener shares ownership of the count, so the
    // count stays valid when the vector grows and for as long as the button keeps the listener.
    int Clicks(Button* button) {
        auto count = std::make_shared<int>(0);
        button->onClick.AddListener([count] { ++*count; });
        counters_.push_back(count);
        return static_cast<int>(counters_.size()) - 1;
    }
    // The index must come from Clicks; it is not checked against the size.
    int Count(int counter) const { return *counters_[static_cast<size_t>(counter)]; }

  private:
    std::vector<std::shared_ptr<int>> counters_;
};

}  // namespace

TEST_F(EventRoutingTest, PressAndReleaseOnTheSameElementIsAClick) {
    auto* target = Panel("Target", Root())->gameObject()->AddComponent<Recorder>();
    Tap(At(0, 0));
    // The drag is prepared right after the press, before any movement, and the click follows the
    // release.
    EXPECT_EQ(target->events, (Events{"enter", "down", "init", "up", "click"}));
}

TEST_F(EventRoutingTest, DraggingOffAButtonAndReleasingGivesExitAndNoClick) {
    // Gives the pointer something else to land on once it leaves the button. It is made first so
    // that the button, a later sibling, lies over it.
    Panel("Background", Root(), {}, {540, 960});
    Button* button = MakeButton("Button", Root());
    const int clicks = Clicks(button);
    auto* hover = button->gameObject()->AddComponent<Hover>();
    Press(At(0, 0));
    Move(At(200, 300));  // onto the background
    // The exit arrives while the finger is still down; it does not wait for the release.
    EXPECT_EQ(hover->events, (Events{"enter", "exit"}));
    EXPECT_EQ(button->currentState(), Button::State::Pressed) << "held until the release";
    Release(At(200, 300));
    EXPECT_EQ(Count(clicks), 0);
    EXPECT_EQ(button->currentState(), Button::State::Normal);
}

TEST_F(EventRoutingTest, UpGoesToThePressedElementAndAReleaseBackOnItStillClicks) {
    Panel("Background", Root(), {}, {540, 960});
    auto* target = Panel("Target", Root())->gameObject()->AddComponent<ClickOnly>();
    Press(At(0, 0));
    Move(At(200, 0));
    Release(At(200, 0));
    // The release happened over the background, yet the pressed element hears it. The click is
    // missing because press and release were on different elements.
    EXPECT_EQ(target->events, (Events{"down", "up"}));
    // Cleared so that the second gesture is compared by itself.
    target->events.clear();
    Press(At(0, 0));
    Move(At(200, 0));  // nothing here takes drags, so this is no drag
    Move(At(0, 0));
    Release(At(0, 0));
    EXPECT_EQ(target->events, (Events{"down", "up", "click"}));
}

TEST_F(EventRoutingTest, APressThatBecameADragIsNoClick) {
    // At 300 by 300 the target still holds the point (40, 0), so the release lands on the pressed
    // element and the drag is what withholds the click.
    auto* target = Panel("Target", Root(), {}, {300, 300})->gameObject()->AddComponent<Recorder>();
    Press(At(0, 0));
    // Five pixels stay below the drag threshold, and the 40 of the next move pass it.
    Move(At(5, 0));
    EXPECT_EQ(std::count(target->events.begin(), target->events.end(), "begin"), 0)
        << "under the threshold no drag begins";
    Move(At(40, 0));
    Release(At(40, 0));
    // One move past the threshold gives both the begin and the first drag. On the release the up
    // comes before the end, and no click follows.
    EXPECT_EQ(target->events, (Events{"enter", "down", "init", "begin", "drag", "up", "end"}));
}

TEST_F(EventRoutingTest, EventsGoToTheTopMostElementAndUpToTheNearestHandler) {
    // Three taps on one point: through a child of the button, under a cover, and with the cover
    // gone. The counter goes 1, 1, 2.
    Button* button = MakeButton("Button", Root());
    const int clicks = Clicks(button);
    // The label on the button takes the pointer but has no handler: the button above it does.
    Panel("Label", button->gameObject(), {}, {80, 40});
    Tap(At(0, 0));
    EXPECT_EQ(Count(clicks), 1);
    // A later sibling is drawn over the button and takes the tap.
    GameObject* cover = Panel("Cover", Root(), {}, {300, 300})->gameObject();
    // The cover has no handler, and the search goes up its own parents. The button is its sibling,
    // not its parent, so the tap is lost instead of falling through.
    Tap(At(0, 0));
    EXPECT_EQ(Count(clicks), 1);
    // An inactive object takes no pointer, so the same tap reaches the button again.
    cover->SetActive(false);
    Tap(At(0, 0));
    EXPECT_EQ(Count(clicks), 2);
}

TEST_F(EventRoutingTest, ACanvasGroupThatBlocksNothingLetsClicksThroughToTheButtonBelow) {
    Button* button = MakeButton("Button", Root());
    const int clicks = Clicks(button);
    GameObject* overlay = Panel("Overlay", Root(), {}, {540, 960})->gameObject();
    auto* group = overlay->AddComponent<CanvasGroup>();
    // Full transparency does not decide whether the overlay takes the tap: it stays at 0 for both
    // taps, and the result changes with blocksRaycasts alone.
    group->alpha = 0.0f;
    group->blocksRaycasts = false;
    Tap(At(0, 0));
    EXPECT_EQ(Count(clicks), 1);
    group->blocksRaycasts = true;  // an invisible overlay that blocks still takes the tap
    Tap(At(0, 0));
    EXPECT_EQ(Count(clicks), 1);
}

TEST_F(EventRoutingTest, ANonInteractableButtonGetsNothing) {
    // One way to make the button deaf. The function runs after the button has proved that it can
    // be clicked.
    struct Case {
        const char* what;
        std::function<void(Button*)> disable;
    };
    const std::vector<Case> cases = {
        {"its own flag", [](Button* b) { b->SetInteractable(false); }},
        {"a group above it",
         [](Button* b) {
             // The parent is this case's own holder, so the group does not reach the buttons of
             // other cases.
             b->gameObject()->parent()->AddComponent<CanvasGroup>()->interactable = false;
         }},
        {"the component disabled", [](Button* b) { b->SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        GameObject* holder =
            Panel(std::string("Holder ") + c.what, Root(), {}, {200, 200})->gameObject();
        Button* button = MakeButton("Button", holder);
        const int clicks = Clicks(button);
        Tap(At(0, 0));
        // The first tap shows that the button works before it is disabled; otherwise a button that
        // never worked would pass the check after the second tap.
        ASSERT_EQ(Count(clicks), 1) << c.what;
        c.disable(button);
        Tap(At(0, 0));
        EXPECT_EQ(Count(clicks), 1) << c.what;
        // Hidden so that the elements of this case take no part in the next one, which taps the
        // same point.
        holder->SetActive(false);
    }
}

// Every frame the element asks every group above it, and the answer must not depend on
// groups elsewhere on the screen (a hidden screen's group forbids its own buttons only).
TEST_F(EventRoutingTest, TheGroupsAboveAButtonAloneDecideWhetherItIsPressable) {
    struct Case {
        const char* what;
        // Builds groups round the button's holder (below the screen) and its sibling.
        std::function<void(GameObject* screen, GameObject* holder, GameObject* sibling)> groups;
        bool pressable;
    };
    // Returns the group so that a case can change it further, by switching it off or making it
    // ignore its parents.
    const auto forbid = [](GameObject* o) {
        auto* group = o->AddComponent<CanvasGroup>();
        group->interactable = false;
        return group;
    };
    // The functions hold forbid by reference, so the list must not outlive this test's scope.
    const std::vector<Case> cases = {
        {"a forbidding group over the sibling only",
         [&](GameObject*, GameObject*, GameObject* sibling) { forbid(sibling); }, true},
        {"a forbidding group over the whole screen",
         [&](GameObject* screen, GameObject*, GameObject*) { forbid(screen); }, false},
        {"a forbidding group switched off",
         [&](GameObject* screen, GameObject*, GameObject*) { forbid(screen)->SetEnabled(false); },
         true},
        {"a group that ignores the forbidding one above it",
         [&](GameObject* screen, GameObject* holder, GameObject*) {
             // The screen forbids, but the group on the holder, nearer to the button, cuts the
             // question off before it gets there.
             forbid(screen);
             holder->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
         },
         true},
        {"a group that ignores its parents but forbids itself",
         [&](GameObject*, GameObject* holder, GameObject*) {
             // Ignoring the parents drops what lies above the group, not the group's own answer.
             forbid(holder)->ignoreParentGroups = true;
         },
         false},
    };
    for (const Case& c : cases) {
        GameObject* screen = Panel(std::string("Screen ") + c.what, Root())->gameObject();
        GameObject* holder = Panel("Holder", screen)->gameObject();
        GameObject* sibling = Panel("Sibling", screen)->gameObject();
        Button* button = MakeButton("Button", holder);
        c.groups(screen, holder, sibling);
        // Runs a frame with the groups in place, so that the tint read below reflects them.
        Step();
        EXPECT_EQ(button->IsInteractable(), c.pressable) << c.what;
        // Checks what the player sees as well as the answer itself: the button's image must carry
        // the matching colour.
        EXPECT_EQ(button->GetComponent<engine::Image>()->tint,
                  c.pressable ? button->colors.normalColor : button->colors.disabledColor)
            << c.what;
        // Off screen (its groups no longer live) the answer is the same.
        screen->SetActive(false);
        EXPECT_EQ(button->IsInteractable(), c.pressable) << c.what << ", off screen";
    }
}

TEST_F(EventRoutingTest, ClickHandlersCanBeAddedAndRemoved) {
    Button* button = MakeButton("Button", Root());
    // Each listener writes its own number, so the list shows both who ran and in which order.
    std::vector<int> calls;
    // AddListener returns the handle that RemoveListener needs. The second listener's handle is
    // not kept because it stays to the end.
    const int first = button->onClick.AddListener([&calls] { calls.push_back(1); });
    button->onClick.AddListener([&calls] { calls.push_back(2); });
    Tap(At(0, 0));
    button->onClick.RemoveListener(first);
    Tap(At(0, 0));
    // The first tap gives 1 and 2; after the removal the second tap gives 2 alone.
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 2}));
}

TEST_F(EventRoutingTest, TheColourTransitionTintsThePressedButtonUnlessTurnedOff) {
    Button* button = MakeButton("Button", Root());
    auto* image = button->GetComponent<engine::Image>();
    Press(At(0, 0));
    EXPECT_EQ(image->tint, button->colors.pressedColor);
    Release(At(0, 0));
    EXPECT_EQ(image->tint, button->colors.highlightedColor) << "the pointer is still over it";
    // Turned off while the highlight tint is still on the image, so the next check also shows that
    // the old tint does not linger.
    button->transition = Button::Transition::None;
    Press(At(0, 0));
    // White leaves the image's own colour as it is, since the tint is multiplied into it.
    EXPECT_EQ(image->tint, engine::Color::white());
}

TEST_F(EventRoutingTest, AnEventTriggerRunsItsEntriesInOrder) {
    // The pointer's doings decide when an entry runs; its place in the list matters only among
    // entries of the same type.
    auto* trigger = Panel("Target", Root())->gameObject()->AddComponent<EventTrigger>();
    Events seen;
    auto note = [&seen](std::string what) {
        // The text is copied into the handler because the parameter is gone after the call; the
        // list is held by reference and must outlive the trigger's use of it.
        return [&seen, what](PointerEventData&) { seen.push_back(what); };
    };
    // Exit stands first here but is heard last, and another entry separates the two for the press,
    // which still run in their listed order.
    trigger->triggers = {{EventTriggerType::PointerExit, note("exit")},
                         {EventTriggerType::PointerDown, note("down 1")},
                         {EventTriggerType::PointerClick, note("click")},
                         {EventTriggerType::PointerDown, note("down 2")},
                         {EventTriggerType::PointerUp, note("up")}};
    Tap(At(0, 0));
    // Leaves the target, which brings the exit.
    Move(At(250, 0));
    EXPECT_EQ(seen, (Events{"down 1", "down 2", "up", "click", "exit"}));
}

TEST_F(EventRoutingTest, TheWheelScrollsTheListUnderThePointer) {
    auto* list = Panel("List", Root(), {}, {300, 300})->gameObject()->AddComponent<Recorder>();
    // The wheel event carries no position, so the pointer has to be put over the list first,
    // without a press.
    Move(At(0, 0));
    FrameWith([] { engine::UiInput::Driver::Scroll({0, 1}); });
    // Looks at the last entry because moving onto the list has already recorded an enter.
    EXPECT_EQ(list->events.back(), "scroll");
}

TEST_F(EventRoutingTest, APressElsewhereTakesTheFocusAway) {
    // The two panels lie 200 above and 200 below the centre, so the tap lands on the second one.
    auto* field = Panel("Field", Root(), {0, 200});
    Panel("Elsewhere", Root(), {0, -200});
    auto* events = engine::EventSystem::current();
    // Focus is given directly, so the test does not depend on a press being able to give it.
    events->SetSelectedGameObject(field->gameObject());
    Tap(At(0, -200));
    EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
}

TEST_F(EventRoutingTest, AHandlerThatThrowsIsLoggedAndTheOthersStillHearTheEvent) {
    Button* button = MakeButton("Broken", Root());
    button->onClick.AddListener([] { throw std::runtime_error("no coins file"); });
    // A second component on the same object. The button is there first, and its listener's failure
    // must not cut off the handlers beside it.
    auto* also = button->gameObject()->AddComponent<ClickOnly>();
    Tap(At(0, 0));
    // The exception does not leave the frame: its message goes to the log as an error, and the tap
    // runs on to its end.
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "no coins file"));
    EXPECT_EQ(also->events, (Events{"down", "up", "click"}));
}
