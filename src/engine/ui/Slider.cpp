/*
 * Keeps a number inside a range and shows it by moving anchors. Presses and drags go through
 * SetFromPointer, which turns a screen position into a value and hands it to SetValue. SetValue
 * clamps, stores, redraws and then notifies, while SetValueWithoutNotify leaves out the last step.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {

float Slider::Clamp(float value) const {
    const float low = std::min(minValue, maxValue);
    const float high = std::max(minValue, maxValue);
    // std::clamp needs its bounds in order, so a reversed range is sorted first.
    value = std::clamp(value, low, high);
    return wholeNumbers ? std::round(value) : value;
}

float Slider::normalizedValue() const {
    // Equal bounds would divide by zero below. A reversed range works: from 10 to 0, the value 4
    // gives -6 / -10 = 0.6.
    if (maxValue == minValue) {
        return 0.0f;
    }
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetValue(float value) {
    const float clamped = Clamp(value);
    if (clamped == value_) {
        return;
    }
    // Stored and drawn before listeners run, so they read the new value.
    value_ = clamped;
    UpdateVisuals();
    onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float value) {
    value_ = Clamp(value);
    UpdateVisuals();
}

void Slider::UpdateVisuals() const {
    const float t = normalizedValue();
    if (RectTransform* fill = fillRect.get(); fill != nullptr) {
        fill->anchorMin.x = 0.0f;
        fill->anchorMax.x = t;
    }
    if (RectTransform* handle = handleRect.get(); handle != nullptr) {
        handle->anchorMin.x = t;
        handle->anchorMax.x = t;
    }
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    value_ = Clamp(value_);
    UpdateVisuals();
}

void Slider::SetFromPointer(Vector2 screen) {
    // The value runs along the area the fill (or else the handle) moves in.
    RectTransform* area = nullptr;
    if (RectTransform* fill = fillRect.get(); fill != nullptr) {
        area = fill->parentRect();
    } else if (RectTransform* handle = handleRect.get(); handle != nullptr) {
        area = handle->parentRect();
    }
    if (area == nullptr) {
        area = GetComponent<RectTransform>();
    }
    if (area == nullptr) {
        return;
    }
    const auto local = area->ScreenToLocal(screen);
    const Rect r = area->rect();
    if (!local || r.width <= 0.0f) {
        return;
    }
    // With r.x = -100 and width 200, a local x of 50 gives 0.75, which is 7.5 in a range of 0 to
    // 10.
    const float t = std::clamp((local->x - r.x) / r.width, 0.0f, 1.0f);
    SetValue(minValue + (maxValue - minValue) * t);
}

void Slider::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (IsInteractable()) {
        SetFromPointer(data.position);
    }
}

void Slider::OnDrag(PointerEventData& data) {
    if (IsInteractable()) {
        SetFromPointer(data.position);
    }
}

}  // namespace engine
