#pragma once
// A bar with a value between minValue and maxValue, filled from the left: the fill
// rectangle's right anchor and the handle's anchors follow the value. The player sets it by
// pressing or dragging along it; the game sets it with SetValue (progress bars).

#include "engine/core/UiEvent.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Slider : public Selectable, public IDragHandler {
  public:
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    UiEvent<float> onValueChanged;

    float value() const { return value_; }
    // Clamped to the range (and rounded with wholeNumbers); tells onValueChanged if it moved.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float normalizedValue() const;

    void OnEnable() override;
    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;

  private:
    float Clamp(float value) const;
    void UpdateVisuals() const;
    void SetFromPointer(Vector2 screen);

    float value_ = 0.0f;
};

}  // namespace engine
