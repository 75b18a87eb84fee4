/*
 * Draws the item pictures from plain shapes. DrawIcon() picks the icon, sets up a Pen with its
 * place, size and angle, and hands it to a function that lists the shapes from back to front in a
 * unit square. The Pen turns them into screen points and gathers neighbours of one colour into a
 * batch, which is filled when the colour changes or the Pen is destroyed. Later shapes cover
 * earlier ones, so the order of calls is part of each picture.
 */
#include "match/view/Icons.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <vector>

#include "engine/render/Colors.h"
#include "engine/render/Painter.h"

using namespace engine;

namespace {

constexpr Color STEEL{0.78f, 0.81f, 0.86f};
constexpr Color DARK{0.17f, 0.17f, 0.2f};
constexpr Color WOOD{0.62f, 0.39f, 0.2f};
constexpr Color GLINT{1.0f, 1.0f, 1.0f, 0.85f};

// Maps the icon's own square (-0.5..0.5 each way, y down) onto the screen, turned by
// `degrees` clockwise.
class Pen {
  public:
    Pen(Painter& painter, Vector2 center, float size, float degrees = 0.0f)
        : painter_(painter), center_(center), size_(size) {
        const float a = degrees * std::numbers::pi_v<float> / 180.0f;
        cos_ = std::cos(a);
        sin_ = std::sin(a);
    }
    // Fills the last batch; without it the final colour of an icon would be missing. The painter
    // therefore has to outlive the Pen.
    ~Pen() { Flush(); }
    // A copy would hold the same batch and fill it a second time when destroyed.
    Pen(const Pen&) = delete;
    Pen& operator=(const Pen&) = delete;

    Vector2 At(float x, float y) const {
        // A turn about the centre, then scale and shift. With y down, 90 degrees takes (0.5, 0) to
        // (0, 0.5), from the right to the bottom, hence clockwise.
        return {center_.x + (x * cos_ - y * sin_) * size_,
                center_.y + (x * sin_ + y * cos_) * size_};
    }
    float Px(float v) const { return v * size_; }

    void Polygon(std::initializer_list<Vector2> points, Color color) {
        points_.clear();
        for (const Vector2 p : points) {
            points_.push_back(At(p.x, p.y));
        }
        // Every contour one way round, so shapes of one colour drawn together add up.
        float area = 0.0f;
        for (size_t i = 0; i < points_.size(); ++i) {
            const Vector2 a = points_[i];
            const Vector2 b = points_[(i + 1) % points_.size()];
            // Adds up twice the signed area, which is positive for points that go clockwise on
            // screen. The chainsaw's upper teeth are listed the other way, give a negative sum and
            // are reversed, so they can share a batch with the lower ones.
            area += a.x * b.y - b.x * a.y;
        }
        if (area < 0.0f) {
            std::reverse(points_.begin(), points_.end());
        }
        Use(color).AddPolygon(points_);
    }
    // A box from (x0, y0) to (x1, y1), corners rounded by r.
    void Box(float x0, float y0, float x1, float y1, float r, Color color) {
        // Without a turn cos_ is exactly 1. A rounded rectangle stays level with the screen, so a
        // turned Pen sends the four corners through Polygon() instead, and r has no effect there.
        if (cos_ == 1.0f) {
            Use(color).AddRoundedRect({At(x0, y0).x, At(x0, y0).y, Px(x1 - x0), Px(y1 - y0)},
                                      Px(r));
            return;
        }
        Polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, color);
    }
    void Circle(float x, float y, float r, Color color) { Use(color).AddCircle(At(x, y), Px(r)); }
    void Ring(float x, float y, float r, float w, Color color) {
        Use(color).AddRing(At(x, y), Px(r), Px(w));
    }
    void Line(float x0, float y0, float x1, float y1, float w, Color color) {
        Use(color).AddLine(At(x0, y0), At(x1, y1), Px(w));
    }

  private:
    // Shapes of one colour in a row are filled in one go.
    Path& Use(Color color) {
        // A change of colour fills what is gathered before the new shape is added, which keeps the
        // order of the calls on screen. color_ may change only after Flush(), which still paints
        // in the old one.
        if (!batch_.empty() && !(color == color_)) {
            Flush();
        }
        color_ = color;
        return batch_;
    }
    void Flush() {
        if (!batch_.empty()) {
            painter_.FillPath(batch_, Paint(color_));
            batch_.Clear();
        }
    }

    Painter& painter_;
    Vector2 center_;
    float size_;
    float cos_ = 1.0f;
    float sin_ = 0.0f;
    std::vector<Vector2> points_;
    Path batch_;
    Color color_;
};

void DrawCamera(Pen& p, Color c) {
    p.Box(-0.16f, -0.34f, 0.16f, -0.18f, 0.04f, Shade(c, 0.7f));
    // Begins at -0.24 and so hides the lower part of the box above, which ends at -0.18.
    p.Box(-0.44f, -0.24f, 0.44f, 0.32f, 0.09f, c);
    p.Circle(0.0f, 0.05f, 0.22f, DARK);
    p.Circle(0.0f, 0.05f, 0.14f, Color(0.45f, 0.65f, 0.9f));
    p.Circle(-0.05f, 0.0f, 0.05f, GLINT);
    p.Box(0.24f, -0.17f, 0.36f, -0.09f, 0.02f, Color(1.0f, 0.95f, 0.6f));
}

void DrawJetpack(Pen& p, Color c) {
    for (const float x : {-0.2f, 0.2f}) {
        // The flames come first, then the dark box over their flat tops, then the tank over that
        // box, so that no joint shows.
        p.Polygon({{x - 0.09f, 0.22f}, {x + 0.09f, 0.22f}, {x, 0.47f}}, Color(1.0f, 0.55f, 0.1f));
        p.Polygon({{x - 0.05f, 0.22f}, {x + 0.05f, 0.22f}, {x, 0.36f}}, Color(1.0f, 0.92f, 0.4f));
        p.Box(x - 0.08f, 0.14f, x + 0.08f, 0.24f, 0.02f, DARK);
        p.Box(x - 0.15f, -0.4f, x + 0.15f, 0.17f, 0.12f, c);
        p.Box(x - 0.1f, -0.32f, x - 0.05f, 0.05f, 0.025f, GLINT);
    }
    p.Box(-0.4f, -0.12f, 0.4f, -0.02f, 0.03f, Shade(c, 0.55f));
}

void DrawShield(Pen& p, Color c) {
    // Nearly the same outline twice, dark and then smaller in the plain colour, leaves a rim
    // around the shield.
    p.Polygon({{-0.38f, -0.42f},
               {0.38f, -0.42f},
               {0.38f, 0.02f},
               {0.24f, 0.28f},
               {0.0f, 0.46f},
               {-0.24f, 0.28f},
               {-0.38f, 0.02f}},
              Shade(c, 0.62f));
    p.Polygon({{-0.3f, -0.34f},
               {0.3f, -0.34f},
               {0.3f, 0.0f},
               {0.19f, 0.22f},
               {0.0f, 0.36f},
               {-0.19f, 0.22f},
               {-0.3f, 0.0f}},
              c);
    p.Box(-0.05f, -0.3f, 0.05f, 0.3f, 0.02f, Lighten(c, 0.55f));
    p.Box(-0.24f, -0.1f, 0.24f, 0.0f, 0.02f, Lighten(c, 0.55f));
}

void DrawLightning(Pen& p, Color c) {
    p.Polygon({{0.14f, -0.47f},
               {-0.3f, 0.06f},
               {-0.04f, 0.06f},
               {-0.16f, 0.47f},
               {0.32f, -0.1f},
               {0.05f, -0.1f},
               {0.2f, -0.47f}},
              Shade(c, 0.75f));
    p.Polygon({{0.12f, -0.4f},
               {-0.22f, 0.02f},
               {0.0f, 0.02f},
               {-0.09f, 0.34f},
               {0.24f, -0.06f},
               {0.01f, -0.06f},
               {0.15f, -0.4f}},
              c);
}

void DrawChainsaw(Pen& p, Color c) {
    p.Box(-0.08f, -0.1f, 0.47f, 0.1f, 0.1f, STEEL);
    for (int i = 0; i < 6; ++i) {
        // Teeth are 0.06 wide and start 0.085 apart; the sixth ends at 0.405 + 0.06 = 0.465, just
        // short of the bar's end at 0.47. All twelve share one colour and go out in one fill.
        const float x = -0.02f + 0.085f * static_cast<float>(i);
        p.Polygon({{x, -0.1f}, {x + 0.06f, -0.1f}, {x + 0.03f, -0.17f}}, DARK);
        p.Polygon({{x, 0.1f}, {x + 0.06f, 0.1f}, {x + 0.03f, 0.17f}}, DARK);
    }
    p.Box(-0.02f, -0.03f, 0.42f, 0.03f, 0.03f, Shade(STEEL, 0.75f));
    // Covers the rear end of the bar, which starts at -0.08.
    p.Box(-0.46f, -0.2f, -0.02f, 0.24f, 0.08f, c);
    p.Ring(-0.26f, -0.24f, 0.13f, 0.06f, Shade(c, 0.55f));
    p.Box(-0.4f, 0.0f, -0.1f, 0.14f, 0.03f, Shade(c, 0.6f));
}

void DrawFlame(Pen& p, Color c) {
    p.Polygon({{0.0f, -0.48f},
               {0.2f, -0.2f},
               {0.34f, 0.05f},
               {0.3f, 0.3f},
               {0.12f, 0.46f},
               {-0.12f, 0.46f},
               {-0.3f, 0.3f},
               {-0.34f, 0.05f},
               {-0.22f, -0.1f},
               {-0.1f, 0.02f},
               {-0.08f, -0.22f}},
              c);
    p.Polygon({{0.02f, -0.14f},
               {0.16f, 0.06f},
               {0.2f, 0.26f},
               {0.08f, 0.4f},
               {-0.08f, 0.4f},
               {-0.2f, 0.26f},
               {-0.16f, 0.1f},
               {-0.06f, 0.16f}},
              Color(1.0f, 0.85f, 0.25f));
    p.Circle(0.0f, 0.3f, 0.08f, Color(1.0f, 0.98f, 0.8f));
}

void DrawKnife(Pen& p, Color c) {
    // The knife is laid along x with its tip at (0.49, 0). DrawIcon() turns it by -40 degrees,
    // which takes the tip to about (0.38, -0.32), up and to the right.
    p.Polygon({{-0.06f, -0.08f}, {0.3f, -0.08f}, {0.49f, 0.0f}, {0.32f, 0.07f}, {-0.06f, 0.07f}},
              STEEL);
    p.Polygon({{-0.02f, -0.08f}, {0.3f, -0.08f}, {0.49f, 0.0f}, {0.2f, -0.02f}, {-0.02f, -0.02f}},
              Lighten(STEEL, 0.5f));
    p.Box(-0.13f, -0.14f, -0.06f, 0.14f, 0.02f, Shade(c, 0.6f));
    p.Box(-0.46f, -0.075f, -0.12f, 0.075f, 0.05f, c);
    p.Circle(-0.36f, 0.0f, 0.025f, GLINT);
    p.Circle(-0.22f, 0.0f, 0.025f, GLINT);
}

void DrawShotgun(Pen& p, Color c) {
    // Laid along x like the knife, barrels to the right, and tipped up by the angle DrawIcon()
    // gives.
    p.Polygon({{-0.49f, -0.02f}, {-0.22f, -0.08f}, {-0.16f, 0.04f}, {-0.44f, 0.16f}}, WOOD);
    p.Box(-0.22f, -0.09f, 0.0f, 0.05f, 0.02f, c);
    p.Box(0.0f, -0.08f, 0.49f, -0.03f, 0.02f, STEEL);
    p.Box(0.0f, -0.02f, 0.46f, 0.03f, 0.02f, Shade(STEEL, 0.8f));
    p.Box(0.08f, 0.03f, 0.26f, 0.09f, 0.03f, WOOD);
    p.Line(-0.12f, 0.05f, -0.08f, 0.13f, 0.04f, DARK);
}

}  // namespace

void DrawIcon(Painter& painter, Icon icon, Vector2 center, float size, Color color) {
    // The braces of each case end its Pen, and so fill its last batch, before the function
    // returns. A value without a case draws nothing.
    switch (icon) {
        case Icon::Camera: {
            Pen pen(painter, center, size);
            DrawCamera(pen, color);
            break;
        }
        case Icon::Jetpack: {
            Pen pen(painter, center, size);
            DrawJetpack(pen, color);
            break;
        }
        case Icon::Shield: {
            Pen pen(painter, center, size);
            DrawShield(pen, color);
            break;
        }
        case Icon::Lightning: {
            Pen pen(painter, center, size);
            DrawLightning(pen, color);
            break;
        }
        case Icon::Chainsaw: {
            Pen pen(painter, center, size, -30.0f);
            DrawChainsaw(pen, color);
            break;
        }
        case Icon::Flame: {
            Pen pen(painter, center, size);
            DrawFlame(pen, color);
            break;
        }
        case Icon::Knife: {
            Pen pen(painter, center, size, -40.0f);
            DrawKnife(pen, color);
            break;
        }
        case Icon::Shotgun: {
            Pen pen(painter, center, size * 1.05f, -25.0f);
            DrawShotgun(pen, color);
            break;
        }
    }
}
