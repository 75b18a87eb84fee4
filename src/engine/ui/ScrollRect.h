#pragma once
// A scroll view: a viewport that shows part of a larger content rectangle, moved by dragging
// and by the mouse wheel, kept so the content always covers the viewport (content smaller
// than the viewport sits at its top left), and gliding on after a flick. The content must be
// a direct child of the viewport. Scrolling runs on real time, so lists also scroll while the
// game is paused.
//
// RectMask2D clips what its object's children draw, and where they take the pointer, to its
// own rectangle; a viewport usually has one.

#include "engine/core/Component.h"
#include "engine/core/UiEvent.h"
#include "engine/ui/EventData.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class RectMask2D : public Component {};

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
  public:
    Ref<RectTransform> content;
    // The visible window; the scroll view's own rectangle when none is set.
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    // Canvas units moved by one wheel step.
    float scrollSensitivity = 40.0f;
    bool inertia = true;
    // The share of the glide speed left after one second.
    float decelerationRate = 0.135f;
    // The content's new anchored position after every move.
    UiEvent<Vector2> onValueChanged;

    Vector2 velocity() const { return velocity_; }
    void StopMovement() { velocity_ = {}; }
    // Moves the content to `anchoredPosition`, kept within bounds.
    void SetContentPosition(Vector2 anchoredPosition);

    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnScroll(PointerEventData& data) override;
    void LateUpdate() override;
    void OnDisable() override;

  private:
    RectTransform* View() const;
    // How far the content must move to cover the viewport from `position`.
    Vector2 Overshoot(Vector2 position) const;

    bool dragging_ = false;
    Vector2 pointerStart_;
    Vector2 contentStart_;
    Vector2 lastPosition_;
    Vector2 velocity_;
};

}  // namespace engine
