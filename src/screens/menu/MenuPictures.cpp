/*
 * Draws the coin, the padlock and the video sign from simple shapes. Each function creates its
 * sprite on the first call and returns that same shared sprite from then on. Measures are
 * fractions of the area's shorter side, so the pictures keep their proportions in an area that
 * isn't square. The darker parts are shades of the colour passed in, so one tint recolours the
 * whole picture.
 */
#include "screens/menu/MenuPictures.h"

#include <algorithm>
#include <array>

#include "engine/render/Colors.h"
#include "engine/render/Painter.h"

using engine::Color;
using engine::Painter;
using engine::Rect;
using engine::Sprite;
using engine::Vector2;

namespace {

Vector2 Centre(const Rect& area) {
    return {area.x + area.width * 0.5f, area.y + area.height * 0.5f};
}

float Side(const Rect& area) {
    return std::min(area.width, area.height);
}

}  // namespace

engine::SpritePtr CoinSprite() {
    static const engine::SpritePtr sprite =
        Sprite::Drawn("Coin", [](Painter& painter, const Rect& area, Color color) {
            const Vector2 c = Centre(area);
            const float r = Side(area) * 0.5f;
            painter.FillCircle(c, r, engine::Shade(color, 0.72f));
            // y grows downwards, so the face sits slightly high and the darker disc shows more
            // below it, like a thick edge. With r = 50 the face has radius 45 and is raised by 3:
            // the rim is 2 at the top and 8 at the bottom.
            painter.FillCircle({c.x, c.y - r * 0.06f}, r * 0.9f, color);
            painter.StrokeCircle(c, r * 0.62f, engine::Shade(color, 0.8f), r * 0.1f);
            // A glint toward the top left, where the light comes from.
            painter.FillEllipse({c.x - r * 0.32f, c.y - r * 0.38f}, {r * 0.22f, r * 0.11f},
                                engine::WithAlpha(Color::white(), 0.55f * color.a), -35.0f);
        });
    return sprite;
}

engine::SpritePtr LockSprite() {
    static const engine::SpritePtr sprite =
        Sprite::Drawn("Lock", [](Painter& painter, const Rect& area, Color color) {
            const Vector2 c = Centre(area);
            const float s = Side(area);
            // The shackle: an arch over the body.
            std::array<Vector2, 13> arch;
            for (size_t i = 0; i < arch.size(); ++i) {
                // Dividing by size - 1 makes the 13 points span the full half turn, in steps of 15
                // degrees from the left foot over the top to the right foot. With s = 100 they run
                // from (-20, -5) through (0, -29) to (20, -5) around the centre.
                const float a = 3.14159265f * static_cast<float>(i) / (arch.size() - 1);
                arch[i] = {c.x - std::cos(a) * s * 0.2f, c.y - s * 0.05f - std::sin(a) * s * 0.24f};
            }
            painter.StrokePolyline(arch, color, s * 0.09f, false);
            // The body's top edge is at -0.06 s, just above the arch's feet at -0.05 s, so the
            // body covers the ends of the line and no gap shows.
            const Rect body{c.x - s * 0.3f, c.y - s * 0.06f, s * 0.6f, s * 0.44f};
            painter.FillRect(body, color, s * 0.07f);
            painter.FillCircle({c.x, c.y + s * 0.12f}, s * 0.06f, engine::Shade(color, 0.4f));
        });
    return sprite;
}

engine::SpritePtr VideoSprite() {
    static const engine::SpritePtr sprite =
        Sprite::Drawn("Video", [](Painter& painter, const Rect& area, Color color) {
            const Vector2 c = Centre(area);
            const float s = Side(area);
            const Rect screen{c.x - s * 0.45f, c.y - s * 0.3f, s * 0.9f, s * 0.6f};
            painter.FillRect(screen, color, s * 0.12f);
            // The corners' x values average about -0.01 s, so the triangle's weight sits on the
            // middle of the screen, though its tip reaches further right than its back edge
            // reaches left.
            const std::array<Vector2, 3> play = {Vector2{c.x - s * 0.1f, c.y - s * 0.15f},
                                                 Vector2{c.x + s * 0.17f, c.y},
                                                 Vector2{c.x - s * 0.1f, c.y + s * 0.15f}};
            painter.FillPolygon(play, engine::Shade(color, 0.3f));
        });
    return sprite;
}
