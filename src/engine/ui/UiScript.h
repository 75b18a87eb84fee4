#pragma once
// Script steps for the UI, for --script runs and tests:
//
//   {"at": 2.0, "do": "click", "target": "Canvas/Panel/ButtonPlay"}   a tap at the centre
//   {"at": 3.0, "do": "type", "text": "Astro"}                        typing into the field
//                                                                      that has the focus
//
// `target` names a UI object by its path from the root ("Canvas/Panel/ButtonPlay") or by its
// name alone (the first active object so named). A click presses and releases the pointer at
// the object's centre within one frame, as a person's tap. A click that cannot happen (no
// event system, no such object, inactive, covered by another element, nothing there reacts
// to a tap, or not interactable) presses nothing and fails the step, which logs an error
// (a "log" line of level "error" in the trace) that says why.

#include <string>

namespace engine {

class GameObject;

// Adds the "click" and "type" kinds; must run before a script is loaded. Repeating it is
// harmless.
void RegisterUiScriptSteps();

// The UI object `target` names (see above), active or not; none when there is no such object.
GameObject* FindUiObject(const std::string& target);

// Taps the centre of `target` now; throws std::runtime_error saying why it cannot.
void ClickUiObject(const std::string& target);

}  // namespace engine
