/*
 * Builds gradient paints and turns each shape helper into a single FillPath call. A helper clears
 * the shared scratch path, adds its outline and has it filled, so strokes and lines are filled
 * areas too. The next helper overwrites that path, so a backend that paints after FillPath returns
 * must have taken what it needs from it by then.
 */
#include "engine/render/Painter.h"

namespace engine {

Paint Paint::Linear(Vector2 from, Color atFrom, Vector2 to, Color atTo) {
    Paint p(atFrom);
    p.kind = Kind::Linear;
    p.color2 = atTo;
    p.from = from;
    p.to = to;
    return p;
}

Paint Paint::Radial(Vector2 center, float radius, Color inner, Color outer, float start) {
    Paint p(inner);
    p.start = start;
    p.kind = Kind::Radial;
    p.color2 = outer;
    // A radial paint reuses `from` as its centre; `to` keeps its default.
    p.from = center;
    p.radius = radius;
    return p;
}

void Painter::FillRect(const Rect& rect, Color color, float cornerRadius) {
    // Without the clear, the previous helper's shape would be painted again in this colour.
    scratch_.Clear();
    scratch_.AddRoundedRect(rect, cornerRadius);
    FillPath(scratch_, Paint(color));
}

void Painter::StrokeRect(const Rect& rect, Color color, float thickness, float cornerRadius) {
    scratch_.Clear();
    scratch_.AddRectFrame(rect, thickness, cornerRadius);
    FillPath(scratch_, Paint(color));
}

void Painter::FillCircle(Vector2 center, float radius, Color color) {
    scratch_.Clear();
    scratch_.AddCircle(center, radius);
    FillPath(scratch_, Paint(color));
}

void Painter::StrokeCircle(Vector2 center, float radius, Color color, float thickness) {
    scratch_.Clear();
    scratch_.AddRing(center, radius, thickness);
    FillPath(scratch_, Paint(color));
}

void Painter::FillEllipse(Vector2 center, Vector2 radii, Color color, float degrees) {
    scratch_.Clear();
    scratch_.AddEllipse(center, radii, degrees);
    FillPath(scratch_, Paint(color));
}

void Painter::FillPolygon(std::span<const Vector2> points, Color color) {
    scratch_.Clear();
    scratch_.AddPolygon(points);
    FillPath(scratch_, Paint(color));
}

void Painter::StrokePolyline(std::span<const Vector2> points, Color color, float thickness,
                             bool closed) {
    scratch_.Clear();
    scratch_.AddPolyline(points, thickness, closed);
    FillPath(scratch_, Paint(color));
}

void Painter::DrawLine(Vector2 a, Vector2 b, Color color, float thickness) {
    scratch_.Clear();
    scratch_.AddLine(a, b, thickness);
    FillPath(scratch_, Paint(color));
}

void Painter::FillGlow(Vector2 center, float radius, Color inner) {
    scratch_.Clear();
    scratch_.AddCircle(center, radius);
    // The outer colour keeps the inner one's red, green and blue and drops only alpha to 0, so the
    // glow fades without shifting toward another colour.
    FillPath(scratch_,
             Paint::Radial(center, radius, inner, Color(inner.r, inner.g, inner.b, 0.0f)));
}

}  // namespace engine
