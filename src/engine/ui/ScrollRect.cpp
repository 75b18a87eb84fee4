/*
 * Moves a content element inside a viewport by dragging, wheel and glide. Each of these proposes a
 * position to SetContentPosition, which holds locked axes, asks Overshoot for a correction, moves
 * the content and notifies. Dragging only records state between begin and end; LateUpdate measures
 * the speed meanwhile and spends it as a glide after the release.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

RectTransform* ScrollRect::View() const {
    if (RectTransform* view = viewport.get(); view != nullptr) {
        return view;
    }
    return GetComponent<RectTransform>();
}

// Returns the correction to add to `position`, zero on an axis that needs none. The shift is added
// in viewport units, so the content's parent must not be scaled or rotated against the viewport.
Vector2 ScrollRect::Overshoot(Vector2 position) const {
    RectTransform* view = View();
    RectTransform* body = content.get();
    if (view == nullptr || body == nullptr) {
        return {};
    }
    // The content's rectangle in the viewport's space, had it its anchored position at
    // `position`.
    const Vector2 shift = position - body->anchoredPosition();
    const Rect inner = body->rect();
    const UiMatrix toView =
        view->LocalToCanvas().Inverse().value_or(UiMatrix{}) * body->LocalToCanvas();
    const Vector2 a = toView.Apply({inner.x, inner.y}) + shift;
    const Vector2 b = toView.Apply({inner.x + inner.width, inner.y + inner.height}) + shift;
    const Vector2 contentMin{std::min(a.x, b.x), std::min(a.y, b.y)};
    const Vector2 contentMax{std::max(a.x, b.x), std::max(a.y, b.y)};
    const Rect window = view->rect();
    const Vector2 viewMin{window.x, window.y};
    const Vector2 viewMax{window.x + window.width, window.y + window.height};

    Vector2 offset;
    if (contentMax.x - contentMin.x <= window.width) {
        offset.x = viewMin.x - contentMin.x;  // short content sits at the left
    } else if (contentMin.x > viewMin.x) {
        offset.x = viewMin.x - contentMin.x;
    } else if (contentMax.x < viewMax.x) {
        // Example: a window from -100 to 100 and content reaching only to 80 give 20, which closes
        // the gap at the far edge.
        offset.x = viewMax.x - contentMax.x;
    }
    if (contentMax.y - contentMin.y <= window.height) {
        offset.y = viewMax.y - contentMax.y;  // short content sits at the top
    } else if (contentMax.y < viewMax.y) {
        offset.y = viewMax.y - contentMax.y;
    } else if (contentMin.y > viewMin.y) {
        offset.y = viewMin.y - contentMin.y;
    }
    return offset;
}

void ScrollRect::SetContentPosition(Vector2 target) {
    RectTransform* body = content.get();
    if (body == nullptr) {
        return;
    }
    const Vector2 current = body->anchoredPosition();
    if (!horizontal) {
        target.x = current.x;
    }
    if (!vertical) {
        target.y = current.y;
    }
    // The correction applies to locked axes too, so short content is still aligned on an axis the
    // user cannot scroll.
    const Vector2 fix = Overshoot(target);
    if (fix.x != 0.0f) {
        // Hitting an edge ends the glide on that axis and leaves the other one running.
        velocity_.x = 0.0f;
    }
    if (fix.y != 0.0f) {
        velocity_.y = 0.0f;
    }
    target = target + fix;
    // An unchanged position raises no event, so pushing on against an edge stays silent.
    if (target == current) {
        return;
    }
    body->SetAnchoredPosition(target);
    onValueChanged.Invoke(target);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    // A press stops a running glide before any drag begins.
    velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    RectTransform* view = View();
    RectTransform* body = content.get();
    if (view == nullptr || body == nullptr) {
        return;
    }
    const auto local = view->ScreenToLocal(data.position);
    if (!local) {
        return;
    }
    // Set only after the start point is known; otherwise OnDrag would measure from an old one.
    dragging_ = true;
    pointerStart_ = *local;
    contentStart_ = body->anchoredPosition();
    lastPosition_ = contentStart_;
}

void ScrollRect::OnDrag(PointerEventData& data) {
    RectTransform* view = View();
    if (!dragging_ || view == nullptr) {
        return;
    }
    if (const auto local = view->ScreenToLocal(data.position); local) {
        // Measured from the start of the drag, not from the last event, so after a pull past an
        // edge the content lines up with the pointer again when it comes back.
        SetContentPosition(contentStart_ + (*local - pointerStart_));
    }
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& data) {
    RectTransform* body = content.get();
    if (body == nullptr) {
        return;
    }
    Vector2 steps = data.scrollDelta;
    // A list that only scrolls sideways takes the ordinary wheel too.
    if (horizontal && !vertical && steps.x == 0.0f) {
        // The sign is turned here and again below, so a wheel step of +1 moves the content right
        // and shows what lies to the left.
        steps.x = -steps.y;
    }
    // Turning the wheel away from the player shows what lies above.
    SetContentPosition(body->anchoredPosition() + Vector2(-steps.x, -steps.y) * scrollSensitivity);
}

void ScrollRect::LateUpdate() {
    RectTransform* body = content.get();
    const float dt = Time::unscaledDeltaTime();
    // A zero time step would divide by zero in the speed below.
    if (body == nullptr || dt <= 0.0f) {
        return;
    }
    const Vector2 position = body->anchoredPosition();
    if (dragging_) {
        // The glide speed a release would leave, smoothed over the last frames.
        const Vector2 now = (position - lastPosition_) * (1.0f / dt);
        // Half old, half new: a pointer that stops takes 800 down to 400, 200 and 100 over three
        // frames, so a pause before the release weakens the glide.
        velocity_ = velocity_ + (now - velocity_) * 0.5f;
    } else if (inertia && (velocity_.x != 0.0f || velocity_.y != 0.0f)) {
        // The power makes the decay independent of frame rate: at a rate of 0.25, half a second
        // leaves 0.5 of the speed, in one frame or many.
        velocity_ = velocity_ * std::pow(decelerationRate, dt);
        // The decay alone approaches zero without reaching it, so a glide below one unit per
        // second is stopped.
        if (velocity_.magnitude() < 1.0f) {
            velocity_ = {};
        }
        SetContentPosition(position + velocity_ * dt);
    } else {
        velocity_ = {};
    }
    lastPosition_ = body->anchoredPosition();
}

void ScrollRect::OnDisable() {
    // Without this, a drag cut off by disabling would still count as running when the component is
    // enabled again.
    dragging_ = false;
    velocity_ = {};
}

}  // namespace engine
