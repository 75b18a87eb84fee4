#pragma once
// An outline to fill: one or more closed contours of points in screen pixels. A point is
// inside when the contours around it wind a non-zero number of times, so a contour inside
// another and running the other way cuts a hole (rings, frames, outlines).
//
//     Path p;
//     p.AddRoundedRect({10, 10, 200, 60}, 12);   // a button
//     p.AddCircle({50, 50}, 20);
//     painter.FillPath(p, Paint(Color(1, 0.8f, 0.2f)));
//
// The builders also make the outlines of strokes (lines with a thickness, rings, frames),
// which is how the painters draw every stroke: as a filled path.

#include <span>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/Vector3.h"

namespace engine {

class Path {
  public:
    // Starts a new contour at `p`; LineTo adds points to it. Contours close by themselves.
    void MoveTo(Vector2 p);
    void LineTo(Vector2 p);

    void AddPolygon(std::span<const Vector2> points);
    void AddRect(const Rect& r);
    void AddRoundedRect(const Rect& r, float cornerRadius);
    void AddCircle(Vector2 center, float radius);
    // An ellipse with radii `radii`, turned by `degrees` (clockwise on screen).
    void AddEllipse(Vector2 center, Vector2 radii, float degrees = 0.0f);

    // Strokes: the area covered by a pen of `thickness` pixels.
    void AddLine(Vector2 a, Vector2 b, float thickness);  // round caps
    void AddPolyline(std::span<const Vector2> points, float thickness, bool closed);
    void AddRing(Vector2 center, float radius, float thickness);
    void AddRectFrame(const Rect& r, float thickness, float cornerRadius);

    bool empty() const { return points_.empty(); }
    // The contours, a contour still being drawn with LineTo included.
    int contourCount() const;
    std::span<const Vector2> contour(int index) const;
    // The box around every point (empty rect for an empty path).
    Rect Bounds() const;
    void Clear();

    // Points for a circle of `radius` pixels: enough that the edge looks round at that size.
    static int SegmentsFor(float radius);
    // How far out a polygon of `segments` corners is put for it to cover its circle's area.
    static float PolygonRadius(int segments);

  private:
    void AddArc(Vector2 center, float radius, float fromDegrees, float toDegrees, bool reverse);
    void AddClosedStroke(std::span<const Vector2> points, float half);
    void CloseContour();

    std::vector<Vector2> points_;
    std::vector<size_t> ends_;
    std::vector<Vector2> strokeScratch_;
};

}  // namespace engine
