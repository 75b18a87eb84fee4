/*
 * Turns script steps into UI input. A click step finds its target with FindUiObject, checks that a
 * tap would reach something able to react, and only then passes a press and a release to
 * Input::Driver. Every check throws before that point, so a failed click sends no pointer input. A
 * type step goes straight to UiInput::Driver, without checking that a field has the focus.
 */
#include "engine/ui/UiScript.h"

#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/io/Json.h"
#include "engine/script/Script.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiInput.h"

namespace engine {

GameObject* FindUiObject(const std::string& target) {
    // One slash anywhere switches to comparing whole paths: "ButtonPlay" is matched against names,
    // "Panel/ButtonPlay" against full paths, so a partial path finds nothing.
    const bool byPath = target.find('/') != std::string::npos;
    GameObject* found = nullptr;
    GameObject* inactive = nullptr;
    World::Current()->ForEachObject(
        [&](GameObject& object) {
            if (found != nullptr || (byPath ? object.path() != target : object.name() != target)) {
                return;
            }
            if (object.activeInHierarchy()) {
                found = &object;
            } else if (inactive == nullptr) {
                inactive = &object;
            }
        },
        true);
    // An active match wins even when an inactive one was met earlier. Returning the inactive one
    // lets ClickUiObject tell "not active" from "no such object".
    return found != nullptr ? found : inactive;
}

void ClickUiObject(const std::string& target) {
    if (EventSystem::current() == nullptr) {
        throw std::runtime_error(
            fmt::format("no event system runs to deliver a tap on '{}'", target));
    }
    GameObject* object = FindUiObject(target);
    if (object == nullptr) {
        throw std::runtime_error(fmt::format("no UI object is called '{}'", target));
    }
    if (!object->activeInHierarchy()) {
        throw std::runtime_error(fmt::format("'{}' is not active", target));
    }
    const auto* rect = object->GetComponent<RectTransform>();
    if (rect == nullptr) {
        throw std::runtime_error(fmt::format("'{}' is no UI element", target));
    }
    // The centre and the raycast both depend on element positions, so layouts are updated before
    // either is taken.
    Canvas::UpdateLayouts();
    const Vector2 centre = rect->ScreenCenter();
    const std::vector<Graphic*> hits = Canvas::Raycast(centre);
    GameObject* hit = hits.empty() ? nullptr : hits.front()->gameObject();
    if (hit == nullptr) {
        throw std::runtime_error(
            fmt::format("nothing takes the pointer at the centre of '{}'", target));
    }
    // The front hit may be a descendant of the target, such as a graphic inside a button; a hit
    // outside the target's hierarchy means something else lies on top.
    if (!hit->transform().IsChildOf(&object->transform())) {
        throw std::runtime_error(fmt::format("'{}' is covered by '{}'", target, hit->path()));
    }
    // A tap is for something that reacts to clicks, or at least to presses (a text field).
    GameObject* handler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    if (handler == nullptr) {
        handler = ExecuteEvents::GetEventHandler<IPointerDownHandler>(hit);
    }
    if (handler == nullptr) {
        throw std::runtime_error(fmt::format("nothing on '{}' reacts to a tap", target));
    }
    // Only a handler carrying a Selectable can be refused here; one without it is tapped as it is.
    if (const auto* selectable = handler->GetComponent<Selectable>();
        selectable != nullptr && !selectable->IsInteractable()) {
        throw std::runtime_error(fmt::format("'{}' is not interactable", target));
    }
    Input::Driver::PointerDown(centre);
    Input::Driver::PointerUp(centre);
}

void RegisterUiScriptSteps() {
    // The first function reads `target` and drops the value, so it serves only for the checking
    // that the read does. The second performs the tap and lets ClickUiObject's exceptions through
    // to its caller.
    Script::RegisterKind(
        "click", [](const JsonReader& step) { (void)step.String("target"); },
        [](const ScriptStep& step, ScriptContext&) {
            ClickUiObject(step.fields.at("target").get<std::string>());
        });
    Script::RegisterKind(
        "type", [](const JsonReader& step) { (void)step.String("text"); },
        [](const ScriptStep& step, ScriptContext&) {
            // The whole string becomes one event, so "Astro" is one entry and not five, and it
            // waits for the next BeginFrame.
            UiInput::Driver::Text(step.fields.at("text").get<std::string>());
        });
}

}  // namespace engine
