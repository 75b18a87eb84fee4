#pragma once
// The 2D drawing surface everything on screen is drawn through: the world's cameras, the UI
// canvases and the joystick. Coordinates are screen pixels from the top-left corner, y down.
// Shapes are anti-aliased; every colour's alpha blends with what is below.
//
// A backend implements the few primitives (FillPath, DrawTexture, DrawText, MeasureText,
// the clip and opacity stacks, Clear); the shape helpers below are built on FillPath.
//
//     painter.FillRect({20, 20, 200, 64}, Color(0.2f, 0.6f, 1), 16);          // a button
//     painter.DrawText("PLAY", {20, 20, 200, 64}, TextStyle{.size = 28, .bold = true,
//                      .align = TextAlign::Center, .verticalAlign = TextVerticalAlign::Middle});
//     painter.PushClip({0, 100, 540, 400});   // a scroll view
//     ...
//     painter.PopClip();

#include <span>
#include <string_view>

#include "engine/core/Camera.h"
#include "engine/core/Color.h"
#include "engine/core/Vector3.h"
#include "engine/render/Path.h"

namespace engine {

class Texture;

// What a filled area is painted with: one colour, or a gradient between two colours along a
// line (linear) or out from a centre (radial, for glows and soft shadows).
struct Paint {
    enum class Kind { Solid, Linear, Radial };

    Kind kind = Kind::Solid;
    Color color;          // the solid colour, or the gradient's colour at `from`/the centre
    Color color2;         // the gradient's colour at `to`/the radius
    Vector2 from;         // linear: start; radial: centre
    Vector2 to;           // linear: end
    float radius = 0.0f;  // radial
    // Where along the way (0..1) the gradient begins: before it the first colour is solid,
    // so a disc with start 0.7 is solid in its middle and fades over its outer part.
    float start = 0.0f;

    Paint() = default;
    explicit Paint(Color solid) : color(solid) {}
    static Paint Linear(Vector2 from, Color atFrom, Vector2 to, Color atTo);
    static Paint Radial(Vector2 center, float radius, Color inner, Color outer, float start = 0.0f);
};

enum class TextAlign { Left, Center, Right };
enum class TextVerticalAlign { Top, Middle, Bottom };

struct TextStyle {
    float size = 16.0f;  // font size in pixels (the height of one line is about 1.2 times it)
    Color color = Color::white();
    bool bold = false;
    TextAlign align = TextAlign::Left;
    TextVerticalAlign verticalAlign = TextVerticalAlign::Top;
    bool wrap = false;  // break lines between words to fit the box's width
    // A contour around the letters, for text over a busy background (name tags).
    Color outlineColor = Color::clear();
    float outlineWidth = 0.0f;  // pixels; 0 for none
};

class Painter {
  public:
    virtual ~Painter() = default;

    virtual int width() const = 0;
    virtual int height() const = 0;

    // Fills the whole surface (ignores the clip and the opacity).
    virtual void Clear(Color color) = 0;
    virtual void FillPath(const Path& path, const Paint& paint) = 0;
    // Draws `texture` (or its `source` rectangle, in texels) stretched over `dest`, multiplied
    // by `tint`, turned by `degrees` clockwise around the centre of `dest`. A painter may paint
    // after the call returns (when the frame is finished): the texture must live until then.
    virtual void DrawTexture(const Texture& texture, const Rect& dest, Color tint = Color::white(),
                             const Rect* source = nullptr, float degrees = 0.0f) = 0;
    // Lays `utf8` out in `box` as the style says; lines that do not fit are clipped by nothing
    // but the current clip.
    virtual void DrawText(std::string_view utf8, const Rect& box, const TextStyle& style) = 0;
    // The size the text takes; with a positive `wrapWidth`, broken into lines of that width.
    virtual Vector2 MeasureText(std::string_view utf8, const TextStyle& style,
                                float wrapWidth = 0.0f) = 0;

    // Drawing is limited to the intersection of every pushed rectangle.
    virtual void PushClip(const Rect& rect) = 0;
    virtual void PopClip() = 0;
    // Everything drawn is multiplied by every pushed opacity (0..1): a group's fade.
    virtual void PushOpacity(float opacity) = 0;
    virtual void PopOpacity() = 0;

    // --- shapes, on FillPath
    void FillRect(const Rect& rect, Color color, float cornerRadius = 0.0f);
    void StrokeRect(const Rect& rect, Color color, float thickness, float cornerRadius = 0.0f);
    void FillCircle(Vector2 center, float radius, Color color);
    void StrokeCircle(Vector2 center, float radius, Color color, float thickness);
    void FillEllipse(Vector2 center, Vector2 radii, Color color, float degrees = 0.0f);
    void FillPolygon(std::span<const Vector2> points, Color color);
    void StrokePolyline(std::span<const Vector2> points, Color color, float thickness, bool closed);
    void DrawLine(Vector2 a, Vector2 b, Color color, float thickness);
    // A soft disc fading from `inner` at the centre to transparent at `radius`.
    void FillGlow(Vector2 center, float radius, Color inner);

  private:
    Path scratch_;
};

}  // namespace engine
