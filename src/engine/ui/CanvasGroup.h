#pragma once
// Opacity and pointer settings for a whole branch of a UI tree. Groups multiply: an element's
// opacity is its own times every group's above it, and it takes the pointer or reacts only if
// every group above it allows that. A group with `ignoreParentGroups` starts the count afresh.

#include "engine/core/Component.h"

namespace engine {

class CanvasGroup : public Component {
  public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // The combined settings of the enabled groups at and above `object`.
    static float AlphaOf(const GameObject& object);
    static bool InteractableAt(const GameObject& object);
    static bool BlocksRaycastsAt(const GameObject& object);
};

}  // namespace engine
