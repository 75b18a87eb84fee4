/*
 * Turns anchors, pivot, size delta and the Transform's pose into sizes and matrices for the canvas
 * and the screen. Place does the central work: it recurses to the topmost rect transform, then
 * composes each level's pose on the way back down. Size, rectangle, screen and hit-test queries
 * derive from its result, so each of them repeats the walk. The setters only store values.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/ui/Canvas.h"

namespace engine {

UiMatrix UiMatrix::Translation(Vector2 offset) {
    UiMatrix m;
    m.tx = offset.x;
    m.ty = offset.y;
    return m;
}

// The first column (a, b) is the turned x axis times scale.x, the second (c, d) the turned y axis
// times scale.y. Example: 90 degrees with scale (2, 1) sends the point (1, 0) to (0, 2) from the
// position.
UiMatrix UiMatrix::Pose(Vector2 position, float degrees, Vector2 scale) {
    const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
    const float cs = std::cos(radians);
    const float sn = std::sin(radians);
    UiMatrix m;
    m.a = cs * scale.x;
    m.b = sn * scale.x;
    m.c = -sn * scale.y;
    m.d = cs * scale.y;
    m.tx = position.x;
    m.ty = position.y;
    return m;
}

Vector2 UiMatrix::Apply(Vector2 p) const {
    return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
}

Vector2 UiMatrix::ApplyVector(Vector2 v) const {
    return {a * v.x + c * v.y, b * v.x + d * v.y};
}

// The product applies `inner` first and this map second, so a parent stands on the left of its
// child.
UiMatrix UiMatrix::operator*(const UiMatrix& inner) const {
    UiMatrix m;
    m.a = a * inner.a + c * inner.b;
    m.b = b * inner.a + d * inner.b;
    m.c = a * inner.c + c * inner.d;
    m.d = b * inner.c + d * inner.d;
    m.tx = a * inner.tx + c * inner.ty + tx;
    m.ty = b * inner.tx + d * inner.ty + ty;
    return m;
}

std::optional<UiMatrix> UiMatrix::Inverse() const {
    const float det = a * d - b * c;
    // The determinant is the factor by which the map scales area; close to zero, the divisions
    // below would blow up.
    if (std::fabs(det) < 1e-12f) {
        return std::nullopt;
    }
    UiMatrix m;
    m.a = d / det;
    m.b = -b / det;
    m.c = -c / det;
    m.d = a / det;
    // The offset goes through the already inverted linear part, so a to d must be set first.
    // Example: scale 2 with tx 10 gives a = 0.5 and tx = -5, which takes 10 back to 0.
    m.tx = -(m.a * tx + m.c * ty);
    m.ty = -(m.b * tx + m.d * ty);
    return m;
}

// All four edges count as inside, so a point on a border shared by two rectangles lies in both.
bool RectContains(const Rect& rect, Vector2 p) {
    return p.x >= rect.x && p.x <= rect.x + rect.width && p.y >= rect.y &&
           p.y <= rect.y + rect.height;
}

Vector2 RectCenter(const Rect& rect) {
    return {rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
}

Rect RectIntersection(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x);
    const float y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width);
    const float y1 = std::min(a.y + a.height, b.y + b.height);
    // Spans 0 to 10 and 20 to 30 give x0 = 20 and x1 = 10; the clamp turns that -10 into a width
    // of 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

RectTransform* RectTransform::Create(std::string name, GameObject* parent) {
    GameObject* object = GameObject::Create(std::move(name), parent);
    return object->AddComponent<RectTransform>();
}

RectTransform* RectTransform::Of(GameObject& object) {
    auto* existing = object.GetComponent<RectTransform>();
    return existing != nullptr ? existing : object.AddComponent<RectTransform>();
}

Vector2 RectTransform::anchoredPosition() const {
    const Vector3 p = transform().localPosition();
    return {p.x, p.y};
}

RectTransform& RectTransform::SetAnchoredPosition(Vector2 position) {
    const Vector3 p = transform().localPosition();
    // The depth is kept, since anchors and offsets deal only with x and y.
    transform().SetLocalPosition({position.x, position.y, p.z});
    return *this;
}

RectTransform& RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    anchorMin = min;
    anchorMax = max;
    return *this;
}

// Position and size delta stay as they are, so the rectangle shifts around the new pivot.
RectTransform& RectTransform::SetPivot(Vector2 value) {
    pivot = value;
    return *this;
}

RectTransform& RectTransform::SetSizeDelta(Vector2 size) {
    sizeDelta = size;
    return *this;
}

// Uses the current pivot, so a pivot set afterwards moves the edges. Example: min.x 10, max.x -30
// and pivot 0.5 give a size delta of -40 and a position of -10, from which offsetMin and offsetMax
// read back 10 and -30.
RectTransform& RectTransform::SetOffsets(Vector2 min, Vector2 max) {
    sizeDelta = max - min;
    SetAnchoredPosition({min.x + sizeDelta.x * pivot.x, min.y + sizeDelta.y * pivot.y});
    return *this;
}

RectTransform& RectTransform::Stretch() {
    SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    return SetOffsets({0.0f, 0.0f}, {0.0f, 0.0f});
}

Vector2 RectTransform::offsetMin() const {
    const Vector2 p = anchoredPosition();
    return {p.x - sizeDelta.x * pivot.x, p.y - sizeDelta.y * pivot.y};
}

Vector2 RectTransform::offsetMax() const {
    const Vector2 p = anchoredPosition();
    return {p.x + sizeDelta.x * (1.0f - pivot.x), p.y + sizeDelta.y * (1.0f - pivot.y)};
}

// Solves the size formula in Place for sizeDelta. Example: anchors 0 to 1 in a parent 400 wide and
// a wanted 300 give -100. The position is untouched, so the element grows or shrinks around its
// pivot. An element with no rect transform above it keeps the canvas size regardless.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const Vector2 parent = ParentSize();
    if (axis == Axis::Horizontal) {
        sizeDelta.x = size - parent.x * (anchorMax.x - anchorMin.x);
    } else {
        sizeDelta.y = size - parent.y * (anchorMax.y - anchorMin.y);
    }
}

// Objects without a rect transform are skipped, and Place then leaves their position, scale and
// rotation out of the result.
RectTransform* RectTransform::parentRect() const {
    for (GameObject* up = gameObject()->parent(); up != nullptr; up = up->parent()) {
        if (auto* rect = up->GetComponent<RectTransform>(); rect != nullptr) {
            return rect;
        }
    }
    return nullptr;
}

Canvas* RectTransform::canvas() const {
    for (GameObject* o = gameObject(); o != nullptr; o = o->parent()) {
        if (auto* found = o->GetComponent<Canvas>(); found != nullptr) {
            return found;
        }
    }
    return nullptr;
}

Canvas* RectTransform::rootCanvas() const {
    Canvas* top = nullptr;
    for (GameObject* o = gameObject(); o != nullptr; o = o->parent()) {
        if (auto* found = o->GetComponent<Canvas>(); found != nullptr) {
            // No early exit: each canvas found higher up replaces the last, so the topmost one
            // remains.
            top = found;
        }
    }
    return top;
}

Vector2 RectTransform::ParentSize() const {
    if (const RectTransform* up = parentRect(); up != nullptr) {
        return up->size();
    }
    const Canvas* root = rootCanvas();
    return root != nullptr
               ? root->size()
               : Vector2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
}

RectTransform::Placement RectTransform::Place() const {
    const RectTransform* up = parentRect();
    if (up == nullptr) {
        // The top of a UI tree covers the whole canvas (the screen, for a tree without one),
        // whatever its own settings say.
        const Vector2 size = ParentSize();
        return {UiMatrix::Translation({size.x * pivot.x, size.y * pivot.y}), size};
    }
    const Placement parent = up->Place();
    // The parent's lower-left corner in its own space, where its pivot is the origin. Example: a
    // 400 x 200 parent with a centred pivot has it at (-200, -100), so anchors at (0, 1) put the
    // reference at (-200, 100), the upper-left corner.
    const Vector2 parentMin{-parent.size.x * up->pivot.x, -parent.size.y * up->pivot.y};
    const Vector2 size{parent.size.x * (anchorMax.x - anchorMin.x) + sizeDelta.x,
                       parent.size.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
    // The anchors' reference point is where the pivot would sit with no offset.
    const Vector2 reference{
        parentMin.x + parent.size.x * (anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x),
        parentMin.y + parent.size.y * (anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y)};
    const Vector3 scale = transform().localScale();
    const float degrees = transform().localEulerAngles().z;
    const UiMatrix pose =
        UiMatrix::Pose(reference + anchoredPosition(), degrees, {scale.x, scale.y});
    // Scale goes into the matrix only; the size stays unscaled, and children measure their anchors
    // against that.
    return {parent.toCanvas * pose, size};
}

Rect RectTransform::rect() const {
    const Vector2 s = size();
    return {-s.x * pivot.x, -s.y * pivot.y, s.x, s.y};
}

Vector2 RectTransform::size() const {
    return Place().size;
}

UiMatrix RectTransform::LocalToCanvas() const {
    return Place().toCanvas;
}

UiMatrix RectTransform::LocalToScreen() const {
    // Canvas units (y up from the bottom) to screen pixels (y down from the top).
    const Canvas* root = rootCanvas();
    const float scale = root != nullptr ? root->scaleFactor() : 1.0f;
    // Example: on a screen 1080 pixels high with scale factor 2, canvas point (100, 50) lands on
    // pixel (200, 980).
    UiMatrix canvasToScreen;
    canvasToScreen.a = scale;
    canvasToScreen.d = -scale;
    canvasToScreen.ty = static_cast<float>(Screen::height());
    return canvasToScreen * LocalToCanvas();
}

Rect RectTransform::ScreenRect() const {
    const UiMatrix toScreen = LocalToScreen();
    const Rect r = rect();
    const Vector2 corners[] = {toScreen.Apply({r.x, r.y}), toScreen.Apply({r.x + r.width, r.y}),
                               toScreen.Apply({r.x, r.y + r.height}),
                               toScreen.Apply({r.x + r.width, r.y + r.height})};
    // The flip of y already swaps top and bottom, so the extremes must be searched even for an
    // unrotated element.
    float x0 = corners[0].x;
    float x1 = corners[0].x;
    float y0 = corners[0].y;
    float y1 = corners[0].y;
    for (const Vector2& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Vector2 RectTransform::ScreenCenter() const {
    return RectCenter(ScreenRect());
}

std::optional<Vector2> RectTransform::ScreenToLocal(Vector2 screen) const {
    const auto inverse = LocalToScreen().Inverse();
    if (!inverse) {
        return std::nullopt;
    }
    return inverse->Apply(screen);
}

// The point is taken into the element's space instead of testing ScreenRect, whose bounding box
// has empty corners under rotation.
bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    const auto local = ScreenToLocal(screen);
    return local.has_value() && RectContains(rect(), *local);
}

}  // namespace engine
