/*
 * Routes each frame's pointer events, in the order they came, to handlers found by hit testing the
 * canvases, then does the same for the wheel steps. One pointer record, pointer_, is shared by all
 * the steps and passed to every handler: a press fills in who took it and who may drag, moves read
 * that to begin and continue a drag, and the release finishes both and clears it. Down, move and
 * up first update the position and hover, so enter and exit handlers run before those of the event
 * itself.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiInput.h"

namespace engine {
namespace {

GameObject* TopMostAt(Vector2 position) {
    const std::vector<Graphic*> hits = Canvas::Raycast(position);
    return hits.empty() ? nullptr : hits.front()->gameObject();
}

// The object first, then its parents up to the root; null gives an empty chain, so entering from
// nowhere enters every ancestor.
std::vector<GameObject*> ChainOf(GameObject* object) {
    std::vector<GameObject*> chain;
    for (GameObject* o = object; o != nullptr; o = o->parent()) {
        chain.push_back(o);
    }
    return chain;
}

}  // namespace

// Execute asks this twice, when gathering the targets and again before each call, so a component
// that an earlier handler disabled is passed over.
bool ExecuteEvents::Accepts(const Component& component) {
    return component.isActiveAndEnabled();
}

EventSystem* EventSystem::current() {
    return HasInstance() ? Instance() : nullptr;
}

void EventSystem::Init() {
    hookedWorld_ = World::Current();
    hookedWorld_->AddSystem(&hook_);
}

void EventSystem::OnDestroy() {
    // The world is remembered from Init, so the hook leaves the one it joined even if another is
    // current by now.
    if (hookedWorld_ != nullptr) {
        hookedWorld_->RemoveSystem(&hook_);
        hookedWorld_ = nullptr;
    }
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    if (selected_.get() == object) {
        return;
    }
    GameObject* previous = selected_.get();
    // Stored before either handler runs, so both see the new selection, and selecting the same
    // object again from inside one returns at once. Null just clears the focus.
    selected_ = object;
    ExecuteEvents::Execute<IDeselectHandler>(
        previous, [this](IDeselectHandler& h) { h.OnDeselect(pointer_); });
    ExecuteEvents::Execute<ISelectHandler>(object,
                                           [this](ISelectHandler& h) { h.OnSelect(pointer_); });
}

void EventSystem::Process() {
    UiInput::Driver::BeginFrame();
    // Layouts come before the events because the hit tests below depend on where the elements lie.
    Canvas::UpdateLayouts();
    const std::vector<Input::PointerEvent>& events = Input::pointerEvents();
    for (size_t i = 0; i < events.size(); ++i) {
        // A copy: a handler may feed events of its own.
        const Input::PointerEvent event = events[i];
        switch (event.kind) {
            case Input::PointerEvent::Kind::Down:
                if (PointerDown(event.position)) {
                    Input::ClaimPointerEvent(i);
                }
                break;
            case Input::PointerEvent::Kind::Move:
                PointerMove(event.position);
                break;
            case Input::PointerEvent::Kind::Up:
                PointerUp(event.position);
                break;
        }
    }
    for (const Vector2& steps : UiInput::scrollEvents()) {
        Scroll(steps);
    }
}

void EventSystem::MoveTo(Vector2 position) {
    // Taken before the position is overwritten: from (100, 200) to (104, 197) the delta is (4,
    // -3).
    pointer_.delta = position - pointer_.position;
    pointer_.position = position;
    pointer_.used = false;
}

void EventSystem::HandleEnterExit(GameObject* entered) {
    GameObject* previous = pointer_.pointerEnter.get();
    if (previous == entered) {
        return;
    }
    const std::vector<GameObject*> oldChain = ChainOf(previous);
    const std::vector<GameObject*> newChain = ChainOf(entered);
    // Updated ahead of the calls, so handlers already find the new element here. Moving from
    // button A to its sibling B under panel P exits A and enters B, while P hears nothing.
    pointer_.pointerEnter = entered;
    // Objects that hold both the old and the new element stay entered.
    for (GameObject* o : oldChain) {
        if (std::find(newChain.begin(), newChain.end(), o) == newChain.end()) {
            ExecuteEvents::Execute<IPointerExitHandler>(
                o, [this](IPointerExitHandler& h) { h.OnPointerExit(pointer_); });
        }
    }
    for (GameObject* o : newChain) {
        if (std::find(oldChain.begin(), oldChain.end(), o) == oldChain.end()) {
            ExecuteEvents::Execute<IPointerEnterHandler>(
                o, [this](IPointerEnterHandler& h) { h.OnPointerEnter(pointer_); });
        }
    }
}

bool EventSystem::PointerDown(Vector2 position) {
    MoveTo(position);
    // The distance from the last known position to a new press is no movement, so handlers get a
    // zero delta.
    pointer_.delta = {};
    pointer_.pressPosition = position;
    pointer_.eligibleForClick = true;
    pointer_.dragging = false;
    held_ = true;
    GameObject* hit = TopMostAt(position);
    HandleEnterExit(hit);

    GameObject* focus = ExecuteEvents::GetEventHandler<ISelectHandler>(hit);
    if (focus != selected_.get()) {
        SetSelectedGameObject(focus);
    }

    GameObject* press = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        hit, [this](IPointerDownHandler& h) { h.OnPointerDown(pointer_); });
    if (press == nullptr) {
        // An element that only cares for clicks still takes the press.
        press = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    }
    // Filled in after OnPointerDown has run, so a handler of that event does not find the new
    // press in these fields yet.
    pointer_.rawPointerPress = hit;
    pointer_.pointerPress = press;
    pointer_.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
    ExecuteEvents::Execute<IInitializePotentialDragHandler>(
        pointer_.pointerDrag.get(),
        [this](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(pointer_); });
    // Pressed, dragged or focused, the press is the UI's; over a bare picture it is not.
    return press != nullptr || pointer_.pointerDrag || focus != nullptr;
}

void EventSystem::PointerMove(Vector2 position) {
    MoveTo(position);
    HandleEnterExit(TopMostAt(position));
    GameObject* drag = pointer_.pointerDrag.get();
    if (!held_ || drag == nullptr) {
        return;
    }
    if (!pointer_.dragging) {
        // Measured from the press, not the last event, so slow small moves add up. At the default
        // 10, an offset of (6, 8) has length 10 and starts the drag; this same move then delivers
        // both OnBeginDrag and OnDrag.
        if ((position - pointer_.pressPosition).magnitude() < pixelDragThreshold) {
            return;
        }
        ExecuteEvents::Execute<IBeginDragHandler>(
            drag, [this](IBeginDragHandler& h) { h.OnBeginDrag(pointer_); });
        pointer_.dragging = true;
        pointer_.eligibleForClick = false;
        // The pressed element lets go when someone else takes the drag.
        GameObject* press = pointer_.pointerPress.get();
        if (press != nullptr && press != drag) {
            ExecuteEvents::Execute<IPointerUpHandler>(
                press, [this](IPointerUpHandler& h) { h.OnPointerUp(pointer_); });
            // Forgotten here so that the release neither sends a second up nor clicks it. An
            // object that is both pressed and dragged keeps its press and gets its up on release.
            pointer_.pointerPress = nullptr;
        }
    }
    ExecuteEvents::Execute<IDragHandler>(drag, [this](IDragHandler& h) { h.OnDrag(pointer_); });
}

void EventSystem::PointerUp(Vector2 position) {
    MoveTo(position);
    GameObject* hit = TopMostAt(position);
    HandleEnterExit(hit);
    held_ = false;
    GameObject* press = pointer_.pointerPress.get();
    ExecuteEvents::Execute<IPointerUpHandler>(
        press, [this](IPointerUpHandler& h) { h.OnPointerUp(pointer_); });
    // The click handler is looked up from the element under the release, so pressing a button's
    // label and releasing on its icon still clicks, provided the button itself took the press.
    if (press != nullptr && pointer_.eligibleForClick &&
        ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit) == press) {
        ExecuteEvents::Execute<IPointerClickHandler>(
            press, [this](IPointerClickHandler& h) { h.OnPointerClick(pointer_); });
    }
    // A press that never passed the threshold gets no end drag, though its drag handler was told
    // of a potential one.
    if (pointer_.dragging) {
        ExecuteEvents::Execute<IEndDragHandler>(
            pointer_.pointerDrag.get(), [this](IEndDragHandler& h) { h.OnEndDrag(pointer_); });
    }
    // Cleared last, since the up, click and end drag handlers above may read these fields.
    pointer_.eligibleForClick = false;
    pointer_.dragging = false;
    pointer_.pointerPress = nullptr;
    pointer_.rawPointerPress = nullptr;
    pointer_.pointerDrag = nullptr;
}

void EventSystem::Scroll(Vector2 steps) {
    // Holds the steps only during this delivery, so handlers of other events read zero.
    pointer_.scrollDelta = steps;
    pointer_.used = false;
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(
        TopMostAt(Input::mousePosition()), [this](IScrollHandler& h) { h.OnScroll(pointer_); });
    pointer_.scrollDelta = {};
}

}  // namespace engine
