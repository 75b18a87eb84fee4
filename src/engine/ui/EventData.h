#pragma once
// The pointer events of the UI and the interfaces that receive them. A component takes an
// event by deriving from its handler interface; the event system delivers each event to the
// top-most element under the pointer, or to the nearest object above it that has a handler.
//
//   click       press and release on the same element, with no drag in between
//   exit/enter  the pointer left or reached an element (also while pressed)
//   up          to the element that took the press, wherever the pointer is released
//   initialize potential drag, begin drag, drag, end drag: to the nearest drag handler above
//               the pressed element; a drag begins once the pointer has moved
//               `EventSystem::pixelDragThreshold` pixels from where it went down
//   scroll      the mouse wheel, to the nearest scroll handler under the pointer

#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Guarded.h"
#include "engine/core/Object.h"
#include "engine/core/TypeName.h"
#include "engine/core/Vector3.h"

namespace engine {

struct PointerEventData {
    Vector2 position;                 // screen pixels, origin top-left
    Vector2 delta;                    // since the previous event of this pointer
    Vector2 pressPosition;            // where the current press began
    Vector2 scrollDelta;              // wheel steps, y positive away from the player
    Ref<GameObject> pointerEnter;     // the element the pointer is over
    Ref<GameObject> rawPointerPress;  // the element under the pointer when it went down
    Ref<GameObject> pointerPress;     // the element that took the press
    Ref<GameObject> pointerDrag;      // the element that takes the drag
    bool dragging = false;
    bool eligibleForClick = false;
    // Set by a handler that has dealt with the event, for the others to see.
    bool used = false;
};

class IPointerEnterHandler {
  public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& data) = 0;
};
class IPointerExitHandler {
  public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& data) = 0;
};
class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
class IInitializePotentialDragHandler {
  public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
};
class IBeginDragHandler {
  public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler {
  public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};
class IScrollHandler {
  public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& data) = 0;
};
// Keyboard focus: the event system's selected object gets these when it changes.
class ISelectHandler {
  public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect(PointerEventData& data) = 0;
};
class IDeselectHandler {
  public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect(PointerEventData& data) = 0;
};

// Delivering one event by hand, as the event system does.
class ExecuteEvents {
  public:
    // Calls `call` on every active, enabled component of `object` that implements Handler,
    // in component order; an exception ends only that call (logged). Returns whether any did.
    template <class Handler, class Call>
    static bool Execute(GameObject* object, Call&& call);
    // The nearest object at or above `object` with a component that implements Handler.
    template <class Handler>
    static GameObject* GetEventHandler(GameObject* object);
    // Execute on GetEventHandler; returns the object that took the event, if any.
    template <class Handler, class Call>
    static GameObject* ExecuteHierarchy(GameObject* object, Call&& call);

  private:
    static bool Accepts(const Component& component);
};

template <class Handler, class Call>
bool ExecuteEvents::Execute(GameObject* object, Call&& call) {
    if (object == nullptr || !object->activeInHierarchy()) {
        return false;
    }
    std::vector<Ref<Component>> targets;
    for (const auto& component : object->components()) {
        if (Accepts(*component) && dynamic_cast<Handler*>(component.get()) != nullptr) {
            targets.emplace_back(component.get());
        }
    }
    const std::string handler = ReadableTypeName(typeid(Handler));
    for (const Ref<Component>& ref : targets) {
        if (Component* component = ref.get(); component != nullptr && Accepts(*component)) {
            CallGuarded(component, handler.c_str(),
                        [&] { call(*dynamic_cast<Handler*>(component)); });
        }
    }
    return !targets.empty();
}

template <class Handler>
GameObject* ExecuteEvents::GetEventHandler(GameObject* object) {
    for (GameObject* o = object; o != nullptr; o = o->parent()) {
        for (const auto& component : o->components()) {
            if (Accepts(*component) && dynamic_cast<Handler*>(component.get()) != nullptr) {
                return o;
            }
        }
    }
    return nullptr;
}

template <class Handler, class Call>
GameObject* ExecuteEvents::ExecuteHierarchy(GameObject* object, Call&& call) {
    GameObject* target = GetEventHandler<Handler>(object);
    if (target != nullptr) {
        Execute<Handler>(target, std::forward<Call>(call));
    }
    return target;
}

}  // namespace engine
