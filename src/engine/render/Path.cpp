/*
 * Builds outlines as one flat list of points cut into contours, turning each shape or stroke into
 * closed polygons. The builders append points and then call CloseContour, which records where the
 * contour ends; points after the last recorded end form the contour still open. Closed shapes run
 * clockwise on screen, so overlapping pieces of a stroke add up, and holes are made by reversing
 * the inner contour. Curves take their point count from SegmentsFor, and full circles and ellipses
 * are also enlarged by PolygonRadius.
 */
#include "engine/render/Path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float DEG = std::numbers::pi_v<float> / 180.0f;

// Twice the signed area; positive for contours that run clockwise on screen (y down).
float SignedArea(std::span<const Vector2> points) {
    float sum = 0.0f;
    for (size_t i = 0; i < points.size(); ++i) {
        const Vector2 a = points[i];
        const Vector2 b = points[(i + 1) % points.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

}  // namespace

// A polygon with corners at radius R covers segments / 2 * R² * sin(a); setting that equal to the
// circle's area gives R² = a / sin(a). Eight segments give about 1.054, and the factor nears 1 as
// segments grow. Needs at least 3 segments.
float Path::PolygonRadius(int segments) {
    // A regular polygon through the circle would be smaller than it; one this much larger has
    // the circle's area, so a disc keeps its size whatever its number of sides.
    const float a = 2.0f * std::numbers::pi_v<float> / static_cast<float>(segments);
    return std::sqrt(a / std::sin(a));
}

int Path::SegmentsFor(float radius) {
    // Enough segments that no chord strays more than a quarter pixel from the true edge.
    if (radius <= 1.0f) {
        return 8;
    }
    // A chord spanning the angle `step` lies radius * (1 - cos(step / 2)) inside the edge; this
    // solves for a quarter pixel. Radius 100 gives a step of about 0.141 and so 45 segments. The
    // cap of 160 takes over near radius 1300, where chords begin to stray further.
    const float step = 2.0f * std::acos(std::max(0.0f, 1.0f - 0.25f / radius));
    const int n = static_cast<int>(std::ceil(2.0f * std::numbers::pi_v<float> / step));
    return std::clamp(n, 8, 160);
}

void Path::MoveTo(Vector2 p) {
    CloseContour();
    points_.push_back(p);
}

void Path::LineTo(Vector2 p) {
    // With no contour open, the point starts a new one instead of joining the shape a builder has
    // just closed.
    if (points_.empty() || (!ends_.empty() && ends_.back() == points_.size())) {
        MoveTo(p);
        return;
    }
    points_.push_back(p);
}

// Each entry in `ends_` is one past a contour's last point: two rectangles give 4 and 8. When
// nothing is open this does nothing, so builders can call it freely and no empty contour is
// recorded.
void Path::CloseContour() {
    const size_t start = ends_.empty() ? 0 : ends_.back();
    if (points_.size() > start) {
        ends_.push_back(points_.size());
    }
}

int Path::contourCount() const {
    const size_t closed = ends_.empty() ? 0 : ends_.back();
    return static_cast<int>(ends_.size()) + (points_.size() > closed ? 1 : 0);
}

// `index` must be from 0 to contourCount() - 1; it is not checked. The span looks into `points_`,
// so adding points or clearing the path invalidates it.
std::span<const Vector2> Path::contour(int index) const {
    const auto i = static_cast<size_t>(index);
    const size_t start = i == 0 ? 0 : ends_[i - 1];
    const size_t end = i < ends_.size() ? ends_[i] : points_.size();
    return std::span<const Vector2>(points_).subspan(start, end - start);
}

void Path::Clear() {
    points_.clear();
    ends_.clear();
}

// The points keep the direction they are given in, which decides whether they fill or cut. They
// must not be a span of this path's own points, since the insert may move those.
void Path::AddPolygon(std::span<const Vector2> points) {
    CloseContour();
    points_.insert(points_.end(), points.begin(), points.end());
    CloseContour();
}

void Path::AddRect(const Rect& r) {
    const Vector2 corners[] = {
        {r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
    AddPolygon(corners);
}

// Appends to the contour being built, so the caller closes it before and after. Both end points
// are included, and consecutive arcs are joined by straight edges. A quarter circle of radius 100
// takes its share of 45 segments, 11.25 rounded up to 12, which makes 13 points.
void Path::AddArc(Vector2 center, float radius, float fromDegrees, float toDegrees, bool reverse) {
    const float sweep = std::abs(toDegrees - fromDegrees);
    const int n = std::max(
        1, static_cast<int>(std::ceil(static_cast<float>(SegmentsFor(radius)) * sweep / 360.0f)));
    for (int i = 0; i <= n; ++i) {
        const float t = static_cast<float>(reverse ? n - i : i) / static_cast<float>(n);
        const float a = (fromDegrees + (toDegrees - fromDegrees) * t) * DEG;
        points_.push_back({center.x + radius * std::cos(a), center.y + radius * std::sin(a)});
    }
}

void Path::AddRoundedRect(const Rect& r, float cornerRadius) {
    // Corners can't take more than half the shorter side: a 200 by 60 rectangle asked for 50 gets
    // 30. Neither side may be negative, because clamp needs an upper bound of at least 0.
    const float radius = std::clamp(cornerRadius, 0.0f, std::min(r.width, r.height) * 0.5f);
    if (radius < 0.5f) {
        AddRect(r);
        return;
    }
    CloseContour();
    const float l = r.x + radius;
    const float t = r.y + radius;
    const float rt = r.x + r.width - radius;
    const float b = r.y + r.height - radius;
    AddArc({rt, t}, radius, -90.0f, 0.0f, false);
    AddArc({rt, b}, radius, 0.0f, 90.0f, false);
    AddArc({l, b}, radius, 90.0f, 180.0f, false);
    AddArc({l, t}, radius, 180.0f, 270.0f, false);
    CloseContour();
}

void Path::AddCircle(Vector2 center, float radius) {
    AddEllipse(center, {radius, radius});
}

void Path::AddEllipse(Vector2 center, Vector2 radii, float degrees) {
    CloseContour();
    // The larger radius sets the count, so the flatter sides of a long ellipse are smooth too.
    const int n = SegmentsFor(std::max(radii.x, radii.y));
    const float grow = PolygonRadius(n);
    const float c = std::cos(degrees * DEG);
    const float s = std::sin(degrees * DEG);
    for (int i = 0; i < n; ++i) {
        const float a =
            2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(n);
        const float x = radii.x * grow * std::cos(a);
        const float y = radii.y * grow * std::sin(a);
        points_.push_back({center.x + x * c - y * s, center.y + x * s + y * c});
    }
    CloseContour();
}

void Path::AddLine(Vector2 a, Vector2 b, float thickness) {
    const float radius = thickness * 0.5f;
    const Vector2 d = b - a;
    // In degrees, as AddArc expects. When both points coincide atan2 gives 0, and the two half
    // circles form a dot.
    const float heading = std::atan2(d.y, d.x) / DEG;
    CloseContour();
    AddArc(b, radius, heading - 90.0f, heading + 90.0f, false);
    AddArc(a, radius, heading + 90.0f, heading + 270.0f, false);
    CloseContour();
}

void Path::AddPolyline(std::span<const Vector2> points, float thickness, bool closed) {
    if (points.size() < 2) {
        return;
    }
    const float half = thickness * 0.5f;
    if (closed && points.size() >= 3) {
        AddClosedStroke(points, half);
        return;
    }
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const Vector2 a = points[i];
        const Vector2 b = points[i + 1];
        const Vector2 d = b - a;
        const float length = d.magnitude();
        if (length < 1e-4f) {
            continue;
        }
        const Vector2 n{-d.y / length * half, d.x / length * half};
        Vector2 quad[] = {a + n, b + n, b - n, a - n};
        // The pieces overlap, so they must all wind as AddCircle does, or their windings would
        // cancel into gaps. A segment along (10, 0) with half 1 gives -40 here and is turned
        // round.
        if (SignedArea(quad) < 0.0f) {
            std::reverse(std::begin(quad), std::end(quad));
        }
        AddPolygon(quad);
    }
    // Round joins fill the wedges between the segments' rectangles where the line turns
    // enough for a wedge to show, and round the two ends.
    for (size_t i = 0; i < points.size(); ++i) {
        if (i != 0 && i + 1 != points.size()) {
            const Vector2 in = points[i] - points[i - 1];
            const Vector2 out = points[i + 1] - points[i];
            const float lengths = in.magnitude() * out.magnitude();
            // A zero-length neighbour counts as no turn, which also keeps the division away from
            // zero.
            const float cosTurn = lengths > 1e-8f ? (in.x * out.x + in.y * out.y) / lengths : 1.0f;
            if (cosTurn > 0.966f) {  // under 15 degrees
                continue;
            }
        }
        AddCircle(points[i], half);
    }
}

void Path::AddClosedStroke(std::span<const Vector2> points, float half) {
    // The band between the outline moved out and moved in by half the thickness, with
    // mitred corners (limited, so sharp corners do not spike): two contours running opposite
    // ways, the inner one a hole.
    const size_t n = points.size();
    // Flips the normals for contours running the other way, so the offsets point outward for
    // either direction.
    const float orientation = SignedArea(points) >= 0.0f ? 1.0f : -1.0f;
    std::vector<Vector2>& offsets = strokeScratch_;
    offsets.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const Vector2 prev = points[(i + n - 1) % n];
        const Vector2 here = points[i];
        const Vector2 next = points[(i + 1) % n];
        const auto normal = [orientation](Vector2 a, Vector2 b) {
            const Vector2 d = b - a;
            const float length = d.magnitude();
            // Outward for a contour of positive area (clockwise on screen).
            return length > 1e-6f ? Vector2(-d.y / length, d.x / length) * -orientation : Vector2();
        };
        const Vector2 n0 = normal(prev, here);
        const Vector2 n1 = normal(here, next);
        Vector2 mid = n0 + n1;
        const float m = mid.magnitude();
        // The two normals cancel where the outline doubles back, leaving no direction to
        // normalise; the next edge's normal stands in.
        if (m < 1e-4f) {
            mid = n1;
        } else {
            mid = mid * (1.0f / m);
            // Dividing by the cosine of half the turn keeps both edges exactly `half` away. At a
            // right angle the cosine is 0.707 and the corner moves 1.414 * half; the floor of 0.25
            // limits it to 4 * half.
            const float cosHalf = std::max(0.25f, mid.x * n1.x + mid.y * n1.y);
            mid = mid * (1.0f / cosHalf);
        }
        offsets[i] = mid * half;
    }
    CloseContour();
    for (size_t i = 0; i < n; ++i) {
        points_.push_back(points[i] + offsets[i]);
    }
    CloseContour();
    // Walking backwards gives the inner contour the opposite winding, so the two sum to zero
    // inside it.
    for (size_t i = n; i-- > 0;) {
        points_.push_back(points[i] - offsets[i]);
    }
    CloseContour();
}

void Path::AddRing(Vector2 center, float radius, float thickness) {
    const float half = thickness * 0.5f;
    AddCircle(center, radius + half);
    const float inner = radius - half;
    if (inner > 0.0f) {
        // Taken once the outer circle is closed, so the reversal touches only the inner points.
        // Their number stays the same, so `ends_` remains right. When the thickness reaches the
        // centre there is no inner circle and the ring is a full disc.
        const size_t start = points_.size();
        AddCircle(center, inner);
        std::reverse(points_.begin() + static_cast<std::ptrdiff_t>(start), points_.end());
    }
}

// `r` is the middle line of the frame, with half the thickness on each side. Corner radius 12 and
// thickness 4 give 14 outside and 10 inside, so the band stays even round the corners; square
// corners stay square.
void Path::AddRectFrame(const Rect& r, float thickness, float cornerRadius) {
    const float half = thickness * 0.5f;
    AddRoundedRect({r.x - half, r.y - half, r.width + thickness, r.height + thickness},
                   cornerRadius > 0.0f ? cornerRadius + half : 0.0f);
    const Rect inner{r.x + half, r.y + half, r.width - thickness, r.height - thickness};
    if (inner.width > 0.0f && inner.height > 0.0f) {
        const size_t start = points_.size();
        AddRoundedRect(inner, std::max(0.0f, cornerRadius - half));
        std::reverse(points_.begin() + static_cast<std::ptrdiff_t>(start), points_.end());
    }
}

Rect Path::Bounds() const {
    if (points_.empty()) {
        return {0.0f, 0.0f, 0.0f, 0.0f};
    }
    // Starting from a real point rather than zero keeps the box from stretching to the screen's
    // origin.
    Vector2 lo = points_.front();
    Vector2 hi = lo;
    for (const Vector2 p : points_) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace engine
