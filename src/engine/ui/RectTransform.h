#pragma once
// Where a UI element sits on its canvas: anchors (fractions of the parent's rectangle), a
// pivot (a fraction of its own), a size delta and an offset from the anchors. Anchors that
// coincide give a fixed-size element; anchors apart stretch it with the parent.
//
// Canvas space has its origin at the canvas's bottom-left corner and y up, in canvas units
// (screen pixels divided by the canvas's scale factor). The object's Transform carries the
// rest of the pose: its local position (x, y) *is* the anchored position, and its local
// scale and z rotation act around the pivot, so tweens and effects that move, scale or spin
// an object work on UI elements too.
//
// Nothing is cached: every query walks up to the canvas, so a change anywhere shows at once.

#include <optional>
#include <string>

#include "engine/core/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

namespace engine {

class Canvas;

// A 2D affine map: (x, y) goes to (a x + c y + tx, b x + d y + ty).
struct UiMatrix {
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;

    static UiMatrix Translation(Vector2 offset);
    // Translate, then rotate by `degrees` (counter-clockwise), then scale: the order a pose
    // applies to a point of the element.
    static UiMatrix Pose(Vector2 position, float degrees, Vector2 scale);

    Vector2 Apply(Vector2 point) const;
    // Applies the linear part only (for directions and sizes).
    Vector2 ApplyVector(Vector2 vector) const;
    UiMatrix operator*(const UiMatrix& inner) const;
    // None when the map flattens everything (a zero scale).
    std::optional<UiMatrix> Inverse() const;
};

bool RectContains(const Rect& rect, Vector2 point);
Vector2 RectCenter(const Rect& rect);
// The overlap of two rectangles; zero-sized when they do not meet.
Rect RectIntersection(const Rect& a, const Rect& b);

class RectTransform : public Component {
  public:
    enum class Axis { Horizontal, Vertical };

    // A new active UI object with a rect transform, under `parent` (or at the top of the
    // active scene).
    static RectTransform* Create(std::string name, GameObject* parent);
    // The object's rect transform, added if it has none.
    static RectTransform* Of(GameObject& object);

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100.0f, 100.0f};

    Vector2 anchoredPosition() const;
    RectTransform& SetAnchoredPosition(Vector2 position);
    RectTransform& SetAnchors(Vector2 min, Vector2 max);
    RectTransform& SetPivot(Vector2 value);
    RectTransform& SetSizeDelta(Vector2 size);
    // Stretches between the anchors with these insets: offsetMin from the anchors' lower-left
    // corner, offsetMax from their upper-right one (negative values inset).
    RectTransform& SetOffsets(Vector2 offsetMin, Vector2 offsetMax);
    // Fills the parent completely.
    RectTransform& Stretch();
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    // Gives the element this width or height whatever its anchors are.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The element's rectangle in its own space: the pivot is (0, 0).
    Rect rect() const;
    Vector2 size() const;
    // Own space (pivot at the origin) to canvas space, through every parent's pose.
    UiMatrix LocalToCanvas() const;
    // Own space to screen pixels (origin top-left, y down).
    UiMatrix LocalToScreen() const;
    // The element's rectangle in screen pixels (origin top-left, y down), as the bounding
    // box of its corners when it is rotated.
    Rect ScreenRect() const;
    Vector2 ScreenCenter() const;
    // Whether the screen point lies on the element (exact for rotated elements too).
    bool ContainsScreenPoint(Vector2 screen) const;
    // A screen point in the element's own space; none when the element is scaled to nothing.
    std::optional<Vector2> ScreenToLocal(Vector2 screen) const;

    // The nearest canvas at or above this element, and the top one of that stack.
    Canvas* canvas() const;
    Canvas* rootCanvas() const;
    // The nearest rect transform above this one, if any.
    RectTransform* parentRect() const;

  private:
    struct Placement {
        UiMatrix toCanvas;
        Vector2 size;
    };
    Placement Place() const;
    Vector2 ParentSize() const;
};

}  // namespace engine
