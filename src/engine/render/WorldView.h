#pragma once
// How one camera sees the arena this frame: the map from the floor plane (world x and z) to
// screen pixels, and the frames renderables draw in. Derived from the camera's own projection
// (Camera::WorldToScreenPoint), so what is drawn lines up with what the pointer picks.
//
// Height shows the way a player reads it from above: the higher a thing is, the larger it is
// drawn (HeightScale) and the farther its drop shadow falls from it (ShadowOffset), so a
// falling supply box grows, shrinks as it comes down and meets its shadow on landing.

#include <span>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector3.h"
#include "engine/render/Path.h"

namespace engine {

// A renderable's own floor coordinates on screen: local x (right) and z (forward), placed,
// turned and scaled like its object.
struct FloorFrame {
    Vector2 origin;  // screen position of the local origin
    Vector2 axisX;   // screen pixels per local unit along x
    Vector2 axisZ;   // screen pixels per local unit along z

    Vector2 At(float x, float z) const {
        return {origin.x + axisX.x * x + axisZ.x * z, origin.y + axisX.y * x + axisZ.y * z};
    }
    // Screen pixels per local unit (the mean of both axes).
    float unit() const { return (axisX.magnitude() + axisZ.magnitude()) * 0.5f; }
    // The same frame moved by `x`, `z` local units and turned by `degrees` (clockwise seen
    // from above), for the parts of a drawing.
    FloorFrame Moved(float x, float z, float degrees = 0.0f) const;
    FloorFrame Scaled(float sx, float sz) const;

    // Outlines in local units, added to `path` as screen contours.
    void AddEllipse(Path& path, Vector2 center, Vector2 radii) const;
    void AddCircle(Path& path, Vector2 center, float radius) const {
        AddEllipse(path, center, {radius, radius});
    }
    void AddRing(Path& path, Vector2 center, float radius, float width) const;
    // A box of `size` around `center`, its corners rounded by `cornerRadius`.
    void AddBox(Path& path, Vector2 center, Vector2 size, float cornerRadius = 0.0f) const;
    void AddPolygon(Path& path, std::span<const Vector2> points) const;
    void AddLine(Path& path, Vector2 a, Vector2 b, float width) const;
};

class WorldView {
  public:
    explicit WorldView(const Camera& camera);

    Vector2 ToScreen(Vector3 world) const;
    // Where screen-facing things (text, overlays) show: lifted toward the top of the
    // screen by their height, as they would float above a character seen from the front.
    Vector2 RaisedToScreen(Vector3 world) const;
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // The camera's viewport in screen pixels.
    const Rect& viewport() const { return viewport_; }
    // Whether a disc on the floor around `center` could show in the viewport.
    bool Sees(Vector3 center, float radius) const;

    // A polygon given by world (x, z) corners, added to `path` as a screen contour.
    void AddFloorPolygon(Path& path, std::span<const Vector2> cornersXZ) const;
    // The dark squares of a checkered floor whose outline is `cornersXZ` (convex), in `path`.
    void AddCheckers(Path& path, const std::vector<Vector2>& cornersXZ, float cell) const;

    // The frame of `transform` on the floor, its scale multiplied by `scale`.
    FloorFrame FrameOf(const Transform& transform, float scale = 1.0f) const;
    // The frame at a world point with a heading (degrees about y, 0 = +z) and a uniform size.
    FloorFrame FrameAt(Vector3 position, float headingDegrees, float scale) const;

  private:
    Vector3 eye_;
    Vector2 origin_;
    Vector2 perX_;  // screen pixels per world unit along +x
    Vector2 perZ_;  // along +z
    float pixelsPerUnit_ = 1.0f;
    Rect viewport_;
};

// The heading of a transform on the floor in degrees (0 = +z, 90 = +x): where its forward
// axis points, or for an object laid flat (forward straight up or down), its up axis.
float FloorHeading(const Transform& transform);

// World units toward the top of the screen per unit of height, for RaisedToScreen.
inline constexpr float OVERLAY_RISE = 0.6f;

// How much larger a thing at `elevation` world units above the floor is drawn.
float HeightScale(float elevation);
// Where its drop shadow falls, in world units on the floor (toward the bottom right).
Vector3 ShadowOffset(float elevation);

}  // namespace engine
