#pragma once
// A pressable element: a full press and release on it (a click) calls the handlers of
// `onClick`, unless it is not interactable or not active.
//
//   button->onClick.AddListener([this] { OnClickPlay(); });

#include "engine/core/UiEvent.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
  public:
    UiEvent<> onClick;

    void OnPointerClick(PointerEventData& data) override;
};

}  // namespace engine
