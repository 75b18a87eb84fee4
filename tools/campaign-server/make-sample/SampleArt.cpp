/*
 * Paints the posters and icons of the promoted games from shapes and text alone. ArtFor turns a
 * game's id into its words, colours and scene function, and PaintPoster or PaintIcon lays these
 * out on the painter. Scenes get a box to fill, a `unit` that scales their fixed measures and a
 * `phase` that runs from 0 to 1 over one loop. Later shapes cover earlier ones, so the order of
 * the calls is the depth of the picture. Nothing is remembered between calls here: a frame follows
 * from its phase alone.
 */
#include "SampleArt.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/render/Colors.h"
#include "engine/render/Path.h"

namespace sample_art {
namespace {

using engine::Color;
using engine::Paint;
using engine::Painter;
using engine::Rect;
using engine::TextAlign;
using engine::TextStyle;
using engine::TextVerticalAlign;
using engine::Vector2;

// One full turn in radians: sin(phase * TAU) makes one swing per loop, and a whole-number factor
// keeps the start and end of the loop alike.
constexpr float TAU = 6.2831853f;

// Takes 0xRRGGBB and scales each byte to 0..1: 0xFF70A6 becomes 1.0, 0.44 and 0.65.
constexpr Color Rgb(std::uint32_t hex) {
    return {static_cast<float>((hex >> 16) & 0xFF) / 255.0f,
            static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
            static_cast<float>(hex & 0xFF) / 255.0f};
}

// How far below its box a scene's sea or ground goes on, so a poster that puts its button
// under the scene still stands on it.
constexpr float BELOW = 2000.0f;

// A band of sea or hill whose top is a sine wave, filled down past the bottom of `box`. The
// wave moves by `shift` pixels; a shift of one wavelength looks the same, so loops close.
void Wave(Painter& painter, const Rect& box, float top, float amplitude, float wavelength,
          float shift, Color color) {
    // The outline starts at the bottom left, follows the crest to the right and closes at the
    // bottom right.
    std::vector<Vector2> points;
    const float bottom = box.y + box.height + BELOW;
    points.emplace_back(box.x, bottom);
    // Running up to 4 pixels past the box makes sure the right edge is covered when the width is
    // no multiple of 4: a width of 541 ends at 544.
    for (float x = box.x; x <= box.x + box.width + 4.0f; x += 4.0f) {
        // The shift is added to x, so a growing shift moves the wave to the left and a falling one
        // to the right.
        points.emplace_back(x, top + amplitude * std::sin((x + shift) / wavelength * TAU));
    }
    points.emplace_back(box.x + box.width + 4.0f, bottom);
    painter.FillPolygon(points, color);
}

// `look` runs from -1 (left) to 1 (right). At either end the pupil's centre is about 0.38 of
// `size` from the eye's, and with its radius of 0.5 it stays inside the white.
void Eyes(Painter& painter, Vector2 centre, float spacing, float size, float look) {
    for (const float side : {-1.0f, 1.0f}) {
        const Vector2 eye{centre.x + side * spacing, centre.y};
        painter.FillCircle(eye, size, Color::white());
        painter.FillCircle({eye.x + look * size * 0.35f, eye.y + size * 0.15f}, size * 0.5f,
                           Rgb(0x1B1B2F));
    }
}

void Cloud(Painter& painter, Vector2 at, float unit) {
    const Color white = engine::WithAlpha(Color::white(), 0.9f);
    painter.FillEllipse(at, {60 * unit, 22 * unit}, white);
    painter.FillCircle({at.x - 18 * unit, at.y - 14 * unit}, 24 * unit, white);
    painter.FillCircle({at.x + 16 * unit, at.y - 18 * unit}, 28 * unit, white);
}

// Jelly Ferry: three jellies riding a little ferry over the waves, under a warm sun.
void JellyFerryScene(Painter& painter, const Rect& box, float unit, float phase) {
    const float cx = box.x + box.width * 0.5f;
    const Vector2 sun{box.x + box.width * 0.8f, box.y + box.height * 0.16f};
    painter.FillGlow(sun, 120 * unit, engine::WithAlpha(Rgb(0xFFE066), 0.8f));
    painter.FillCircle(sun, 46 * unit, Rgb(0xFFD23F));
    // The clouds cross one box width per loop and wrap around. The second starts at 0.65, so at
    // phase 0.5 it stands at 1.15 - 1 = 0.15 of the width.
    const float drift = std::fmod(phase * box.width, box.width);
    Cloud(painter,
          {box.x + std::fmod(box.width * 0.2f + drift, box.width), box.y + box.height * 0.12f},
          unit);
    Cloud(painter,
          {box.x + std::fmod(box.width * 0.65f + drift, box.width), box.y + box.height * 0.3f},
          unit * 0.7f);

    // The shift reaches one full wavelength at phase 1, so this back wave ends the loop where it
    // began.
    const float wavelength = 170 * unit;
    Wave(painter, box, box.y + box.height * 0.64f, 10 * unit, wavelength, phase * wavelength,
         Rgb(0x4CC9F0));

    // The hull and the jellies are placed from `deck`, so the whole ferry rides up and down
    // together, 6 units each way.
    const float bob = std::sin(phase * TAU) * 6 * unit;
    const float deck = box.y + box.height * 0.62f + bob;
    const std::array<Color, 3> jellies = {Rgb(0xFF70A6), Rgb(0xB388EB), Rgb(0x70E000)};
    for (int i = 0; i < 3; ++i) {
        // The absolute value turns both halves of the sine into upward hops, four per loop. Adding
        // `i` keeps the jellies from hopping in step.
        const float hop = std::abs(std::sin(phase * TAU * 2 + static_cast<float>(i))) * 14 * unit;
        const Vector2 body{cx + static_cast<float>(i - 1) * 88 * unit, deck - 40 * unit - hop};
        painter.FillGlow(body, 70 * unit, engine::WithAlpha(jellies[i], 0.35f));
        painter.FillEllipse(body, {40 * unit, 46 * unit}, jellies[i]);
        painter.FillEllipse({body.x - 12 * unit, body.y - 20 * unit}, {10 * unit, 7 * unit},
                            engine::WithAlpha(Color::white(), 0.6f), -30);
        Eyes(painter, {body.x, body.y - 4 * unit}, 14 * unit, 9 * unit,
             std::sin(phase * TAU + static_cast<float>(i)));
        painter.DrawLine({body.x - 9 * unit, body.y + 16 * unit},
                         {body.x + 9 * unit, body.y + 16 * unit}, Rgb(0x1B1B2F), 3 * unit);
    }

    // The hull is painted after the jellies, so whatever of them hangs below the deck is hidden
    // and they seem to sit inside.
    const float hullTop = deck;
    const std::array<Vector2, 4> hull = {Vector2{cx - 160 * unit, hullTop},
                                         Vector2{cx + 160 * unit, hullTop},
                                         Vector2{cx + 115 * unit, hullTop + 70 * unit},
                                         Vector2{cx - 115 * unit, hullTop + 70 * unit}};
    painter.FillPolygon(hull, Rgb(0xF25C54));
    painter.FillRect({cx - 150 * unit, hullTop + 14 * unit, 300 * unit, 12 * unit}, Color::white());
    for (int i = 0; i < 4; ++i) {
        // Subtracting 1.5 centres the four portholes on the ferry, at -84, -28, 28 and 84 units.
        painter.FillCircle({cx + (static_cast<float>(i) - 1.5f) * 56 * unit, hullTop + 46 * unit},
                           9 * unit, Rgb(0xFFF3B0));
    }
    // The front wave comes last to lap over the bottom of the hull. Its shift is negative, so it
    // runs against the back wave, and the 1.3 is in both wavelength and shift so that it too
    // closes after one loop.
    Wave(painter, box, box.y + box.height * 0.74f, 14 * unit, wavelength * 1.3f,
         -phase * wavelength * 1.3f, Rgb(0x0096C7));
}

// `base` is the middle of the rocket's bottom edge and everything is measured up from it, so a
// smaller `unit` shrinks the rocket while it stays standing on its spot.
void Rocket(Painter& painter, Vector2 base, float unit, Color colour, bool flame, float phase) {
    const float w = 34 * unit;
    const float h = 86 * unit;
    if (flame) {
        // The flame swells and shrinks between 0.75 and 1.25 of its size, eight times per loop.
        const float flicker = 1.0f + 0.25f * std::sin(phase * TAU * 8);
        painter.FillGlow({base.x, base.y + 16 * unit}, 60 * unit * flicker,
                         engine::WithAlpha(Rgb(0xFFB703), 0.8f));
        painter.FillEllipse({base.x, base.y + 22 * unit}, {12 * unit, 26 * unit * flicker},
                            Rgb(0xFB8500));
        painter.FillEllipse({base.x, base.y + 16 * unit}, {6 * unit, 14 * unit * flicker},
                            Rgb(0xFFF3B0));
    }
    const std::array<Vector2, 3> leftFin = {Vector2{base.x - w * 0.5f, base.y - 36 * unit},
                                            Vector2{base.x - w * 0.5f - 18 * unit, base.y},
                                            Vector2{base.x - w * 0.5f, base.y}};
    const std::array<Vector2, 3> rightFin = {Vector2{base.x + w * 0.5f, base.y - 36 * unit},
                                             Vector2{base.x + w * 0.5f + 18 * unit, base.y},
                                             Vector2{base.x + w * 0.5f, base.y}};
    painter.FillPolygon(leftFin, colour);
    painter.FillPolygon(rightFin, colour);
    painter.FillRect({base.x - w * 0.5f, base.y - h, w, h}, Rgb(0xF8F9FA), 10 * unit);
    // The nose begins 8 units below the top of the body, over its rounded corners, and ends 34
    // above it, which makes the rocket 120 units tall without flame.
    const std::array<Vector2, 3> nose = {Vector2{base.x - w * 0.5f, base.y - h + 8 * unit},
                                         Vector2{base.x, base.y - h - 34 * unit},
                                         Vector2{base.x + w * 0.5f, base.y - h + 8 * unit}};
    painter.FillPolygon(nose, colour);
    painter.FillCircle({base.x, base.y - h * 0.6f}, 10 * unit, Rgb(0x48CAE4));
    painter.StrokeCircle({base.x, base.y - h * 0.6f}, 10 * unit, Rgb(0x6C757D), 3 * unit);
}

// Rocket Garden: rockets grown in flower pots under a starry sky; the middle one takes off
// and a new one sprouts in its pot.
void RocketGardenScene(Painter& painter, const Rect& box, float unit, float phase) {
    // The fixed seed gives the same 40 stars in each frame; a changing one would make them jump
    // about. The unsigned arithmetic wraps around on overflow, which is well defined.
    std::uint32_t seed = 12345;
    for (int i = 0; i < 40; ++i) {
        seed = seed * 1103515245u + 12345u;
        const float x = box.x + static_cast<float>(seed % 1000) / 1000.0f * box.width;
        seed = seed * 1103515245u + 12345u;
        const float y = box.y + static_cast<float>(seed % 1000) / 1000.0f * box.height * 0.6f;
        // Runs from 0.2 to 1, so a star never goes out: its radius varies between 1.8 and 3 units
        // and its opacity along with it.
        const float twinkle = 0.6f + 0.4f * std::sin(phase * TAU * 2 + static_cast<float>(i));
        painter.FillCircle({x, y}, (1.5f + 1.5f * twinkle) * unit,
                           engine::WithAlpha(Color::white(), twinkle));
    }
    const Vector2 moon{box.x + box.width * 0.18f, box.y + box.height * 0.14f};
    painter.FillGlow(moon, 90 * unit, engine::WithAlpha(Rgb(0xFFF1C1), 0.5f));
    painter.FillCircle(moon, 36 * unit, Rgb(0xFFF1C1));
    // A second disc in a purple near the sky's, moved up and to the right, covers part of the moon
    // and leaves a crescent.
    painter.FillCircle({moon.x + 14 * unit, moon.y - 8 * unit}, 30 * unit, Rgb(0x5A189A));

    const float ground = box.y + box.height * 0.8f;
    painter.FillEllipse({box.x + box.width * 0.5f, ground + 40 * unit},
                        {box.width * 0.8f, 70 * unit}, Rgb(0x38B000));
    painter.FillRect({box.x, ground + 30 * unit, box.width, box.y + box.height - ground + BELOW},
                     Rgb(0x2D6A4F));

    const std::array<Color, 3> colours = {Rgb(0xE63946), Rgb(0xFF9F1C), Rgb(0x3A86FF)};
    for (int i = 0; i < 3; ++i) {
        const float x = box.x + box.width * (0.22f + 0.28f * static_cast<float>(i));
        const float potTop = ground - 10 * unit;
        if (i == 1) {
            // Off it goes for 70 % of the loop, then the next one grows back in the pot.
            const float rise = std::min(phase / 0.7f, 1.0f);
            // At phase 0.85 this is 0.5, a rocket of half size. It nears full size as the loop
            // ends, and phase 0 starts with a full-sized one ready to leave.
            const float grow = phase < 0.7f ? 0.0f : (phase - 0.7f) / 0.3f;
            if (phase < 0.7f) {
                // Squaring makes the rocket gather speed: halfway through the flight, at phase
                // 0.35, it has climbed a quarter of the box's height, and at 0.7 all of it.
                Rocket(painter, {x, potTop - rise * rise * box.height}, unit, colours[i], true,
                       phase);
            }
            // At phase 0.7 exactly the size is still zero, so there is nothing to draw.
            if (grow > 0.0f) {
                Rocket(painter, {x, potTop}, unit * grow, colours[i], false, phase);
            }
        } else {
            const float sway = std::sin(phase * TAU + static_cast<float>(i)) * 3 * unit;
            Rocket(painter, {x + sway, potTop}, unit, colours[i], false, phase);
        }
        // The leaves and the pot are painted after the rocket and cover its foot, so it seems to
        // grow out of the pot.
        painter.FillEllipse({x - 26 * unit, potTop - 6 * unit}, {18 * unit, 8 * unit},
                            Rgb(0x80ED99), -25);
        painter.FillEllipse({x + 26 * unit, potTop - 6 * unit}, {18 * unit, 8 * unit},
                            Rgb(0x80ED99), 25);
        const std::array<Vector2, 4> pot = {
            Vector2{x - 40 * unit, potTop}, Vector2{x + 40 * unit, potTop},
            Vector2{x + 28 * unit, potTop + 58 * unit}, Vector2{x - 28 * unit, potTop + 58 * unit}};
        painter.FillPolygon(pot, Rgb(0xBC6C25));
        painter.FillRect({x - 44 * unit, potTop - 4 * unit, 88 * unit, 16 * unit}, Rgb(0xDDA15E),
                         4 * unit);
    }
}

// `feet` is the point the knight stands on, and the other parts hang from it through `body`, so
// moving it moves the whole figure, shadow included. `swing` is in degrees.
void Knight(Painter& painter, Vector2 feet, float unit, float swing, bool shield) {
    const Vector2 body{feet.x, feet.y - 46 * unit};
    painter.FillEllipse({feet.x, feet.y + 4 * unit}, {48 * unit, 10 * unit},
                        engine::WithAlpha(Color::black(), 0.2f));
    // The shield comes before the body, which then covers its inner edge.
    if (shield) {
        painter.FillCircle({body.x + 46 * unit, body.y + 6 * unit}, 26 * unit, Rgb(0x1D3557));
        painter.FillRect({body.x + 41 * unit, body.y - 18 * unit, 10 * unit, 48 * unit},
                         Rgb(0xF1FAEE));
    }
    painter.FillEllipse(body, {50 * unit, 44 * unit}, Rgb(0xADB5BD));
    painter.FillEllipse({body.x - 16 * unit, body.y + 10 * unit}, {14 * unit, 9 * unit},
                        Rgb(0x8D99AE));
    // Helmet with a slit and a plume.
    const Vector2 helmet{body.x, body.y - 30 * unit};
    painter.FillEllipse({helmet.x - 6 * unit, helmet.y - 30 * unit}, {14 * unit, 26 * unit},
                        Rgb(0xE63946), -20);
    painter.FillEllipse(helmet, {36 * unit, 30 * unit}, Rgb(0x495057));
    painter.FillRect({helmet.x - 24 * unit, helmet.y - 4 * unit, 48 * unit, 10 * unit},
                     Rgb(0x14171A), 4 * unit);
    painter.FillCircle({helmet.x - 10 * unit, helmet.y + 1 * unit}, 3 * unit, Color::white());
    painter.FillCircle({helmet.x + 10 * unit, helmet.y + 1 * unit}, 3 * unit, Color::white());
    // The sword, swung around the hand.
    const Vector2 hand{body.x - 44 * unit, body.y + 4 * unit};
    // The angle is measured from straight up, positive to the right. A swing of 0 holds the sword
    // 60 degrees to the left, its tip 69 units left of the hand and 40 above; a swing of 50 brings
    // it to 10 degrees from upright.
    const float angle = (-60.0f + swing) * TAU / 360.0f;
    const Vector2 tip{hand.x + std::sin(angle) * 80 * unit, hand.y - std::cos(angle) * 80 * unit};
    painter.DrawLine(hand, tip, Rgb(0xE9ECEF), 8 * unit);
    // This vector is at right angles to the blade. Used both ways from a point 14 units up the
    // blade, it gives a guard 28 units wide that turns with the sword.
    const Vector2 across{std::cos(angle) * 14 * unit, std::sin(angle) * 14 * unit};
    const Vector2 guard{hand.x + std::sin(angle) * 14 * unit, hand.y - std::cos(angle) * 14 * unit};
    painter.DrawLine(guard - across, guard + across, Rgb(0xFFB703), 6 * unit);
    painter.FillCircle(hand, 8 * unit, Rgb(0x6C757D));
}

// Pebble Knights: two round little knights hopping before their castle on green hills.
void PebbleKnightsScene(Painter& painter, const Rect& box, float unit, float phase) {
    const Vector2 sun{box.x + box.width * 0.2f, box.y + box.height * 0.16f};
    painter.FillGlow(sun, 110 * unit, engine::WithAlpha(Color::white(), 0.7f));
    painter.FillCircle(sun, 40 * unit, Rgb(0xFFF3B0));
    // The castle, far off.
    const float castleBase = box.y + box.height * 0.62f;
    const float castleX = box.x + box.width * 0.62f;
    const Color stone = Rgb(0x9D8DF1);
    painter.FillRect({castleX, castleBase - 110 * unit, 160 * unit, 110 * unit}, stone);
    for (int i = 0; i < 2; ++i) {
        // The towers start at -20 and 140 units, so each is centred on one end of the 160 unit
        // wall.
        const float towerX = castleX - 20 * unit + static_cast<float>(i) * 160 * unit;
        painter.FillRect({towerX, castleBase - 160 * unit, 40 * unit, 160 * unit}, stone);
        const std::array<Vector2, 3> roof = {Vector2{towerX - 6 * unit, castleBase - 160 * unit},
                                             Vector2{towerX + 20 * unit, castleBase - 205 * unit},
                                             Vector2{towerX + 46 * unit, castleBase - 160 * unit}};
        painter.FillPolygon(roof, Rgb(0x7B2CBF));
    }
    for (int i = 0; i < 4; ++i) {
        // The battlements start 126 units up and are 18 high, so they reach 2 units into the wall
        // and leave no gap. They stand at 10, 48, 86 and 124 units.
        painter.FillRect({castleX + (10 + static_cast<float>(i) * 38) * unit,
                          castleBase - 126 * unit, 20 * unit, 18 * unit},
                         stone);
    }
    // The corner radius is half the gate's width, which rounds its top into an arch.
    painter.FillRect({castleX + 62 * unit, castleBase - 56 * unit, 36 * unit, 56 * unit},
                     Rgb(0x3C096C), 18 * unit);

    const float wavelength = box.width * 0.9f;
    // The hills follow the castle so that they hide its foot. Their shifts do not depend on the
    // phase, so they stand still while the knights move.
    Wave(painter, box, box.y + box.height * 0.6f, 18 * unit, wavelength, 0.0f, Rgb(0x95D5B2));
    Wave(painter, box, box.y + box.height * 0.72f, 12 * unit, wavelength * 0.7f, wavelength * 0.3f,
         Rgb(0x52B788));
    const float ground = box.y + box.height * 0.86f;
    for (int i = 0; i < 2; ++i) {
        const float hop = std::abs(std::sin(phase * TAU * 2 + static_cast<float>(i) * 1.2f));
        // Brings the sine from -1..1 to 0..50 degrees, so the sword swings only to one side of its
        // rest position.
        const float swing =
            50.0f * (0.5f + 0.5f * std::sin(phase * TAU * 2 + static_cast<float>(i)));
        Knight(
            painter,
            {box.x + box.width * (0.32f + 0.36f * static_cast<float>(i)), ground - hop * 20 * unit},
            unit, swing, i == 1);
    }
}

// A game this table does not know: bright bubbles, so the poster still reads as an ad.
void BubblesScene(Painter& painter, const Rect& box, float unit, float phase) {
    const std::array<Color, 4> colours = {Rgb(0xFF595E), Rgb(0xFFCA3A), Rgb(0x8AC926),
                                          Rgb(0x1982C4)};
    for (int i = 0; i < 8; ++i) {
        const float x = box.x + box.width * (0.1f + 0.11f * static_cast<float>(i));
        // Each bubble starts 0.37 of the way further than the one before, with whole rounds
        // dropped: the fourth starts at 1.11 - 1 = 0.11. A bubble that reaches the top begins
        // again at the bottom.
        const float rise = std::fmod(phase + static_cast<float>(i) * 0.37f, 1.0f);
        const Vector2 centre{x, box.y + box.height * (0.9f - 0.8f * rise)};
        painter.FillCircle(centre, (24 + static_cast<float>(i % 3) * 10) * unit,
                           colours[static_cast<size_t>(i) % colours.size()]);
    }
}

// Words are centred both ways and wrap by default; Title switches the wrapping off for itself.
TextStyle Style(float size, bool bold, Color colour, float outline) {
    TextStyle style;
    style.size = size;
    style.bold = bold;
    style.color = colour;
    style.align = TextAlign::Center;
    style.verticalAlign = TextVerticalAlign::Middle;
    style.wrap = true;
    style.outlineColor = Rgb(0x1B1B2F);
    style.outlineWidth = outline;
    return style;
}

void Text(Painter& painter, const std::string& text, const Rect& box, float size, bool bold,
          Color colour, float outline) {
    painter.DrawText(text, box, Style(size, bold, colour, outline));
}

// A title on one line, made smaller until it fits the box's width.
void Title(Painter& painter, const std::string& text, const Rect& box, float size, float outline) {
    TextStyle style = Style(size, true, Color::white(), outline);
    style.wrap = false;
    // Each round takes 6 % off: 68, 63.9, 60.1 and so on. The loop also ends once the size is 12
    // or less, so a very long title may still be wider than the box.
    while (style.size > 12.0f && painter.MeasureText(text, style).x > box.width * 0.92f) {
        style.size *= 0.94f;
    }
    painter.DrawText(text, box, style);
}

// Built from back to front: a glow, a darker copy 7 units lower that looks like the button's
// thickness, the face, a pale shine and the words. A radius of half the height makes the ends
// round.
void Button(Painter& painter, const GameArt& art, Vector2 centre, float width, float height,
            float unit) {
    const Rect face{centre.x - width * 0.5f, centre.y - height * 0.5f, width, height};
    painter.FillGlow(centre, width * 0.7f, engine::WithAlpha(art.button, 0.45f));
    painter.FillRect({face.x, face.y + 7 * unit, face.width, face.height},
                     engine::Shade(art.button, 0.6f), height * 0.5f);
    painter.FillRect(face, art.button, height * 0.5f);
    painter.FillRect(
        {face.x + 16 * unit, face.y + 8 * unit, face.width - 32 * unit, face.height * 0.35f},
        engine::WithAlpha(Color::white(), 0.25f), face.height * 0.2f);
    Text(painter, art.callToAction, face, height * 0.42f, true, Color::white(), 3 * unit);
}

void Background(Painter& painter, const GameArt& art) {
    const auto w = static_cast<float>(painter.width());
    const auto h = static_cast<float>(painter.height());
    painter.Clear(art.skyBottom);
    // The gradient runs straight down the whole canvas and paints over what the last frame left
    // there.
    engine::Path whole;
    whole.AddRect({0, 0, w, h});
    painter.FillPath(whole, Paint::Linear({0, 0}, art.skyTop, {0, h}, art.skyBottom));
}

}  // namespace

// The id must match exactly; one that is not listed gets a title made from the id and the bubbles
// scene.
GameArt ArtFor(std::string_view pknId) {
    if (pknId == "game.jellyferry") {
        return {"Jelly Ferry",  "Ferry the jellies home across a wobbly sea!",
                "PLAY FREE",    Rgb(0x90E0EF),
                Rgb(0xCAF0F8),  Rgb(0xFF006E),
                JellyFerryScene};
    }
    if (pknId == "game.rocketgarden") {
        return {"Rocket Garden",  "Plant it. Water it. Launch it!",
                "GROW YOURS",     Rgb(0x240046),
                Rgb(0x7B2CBF),    Rgb(0xFB5607),
                RocketGardenScene};
    }
    if (pknId == "game.pebbleknights") {
        return {"Pebble Knights",  "Tiny knights, big castle. Bonk them all!",
                "INSTALL NOW",     Rgb(0xFFD166),
                Rgb(0xFFF8E1),     Rgb(0x06D6A0),
                PebbleKnightsScene};
    }
    // Takes what follows the last dot. Without a dot, rfind gives npos, and adding 1 wraps to 0,
    // so the whole id is used. "com.example.tower" and "tower" both give "Tower".
    std::string title(pknId.substr(pknId.rfind('.') + 1));
    // An id that is empty or ends in a dot leaves no first letter to change.
    if (!title.empty()) {
        // toupper is defined only for unsigned char values and EOF, so a byte above 0x7F must not
        // reach it as a negative number.
        title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
    }
    return {title,         "A new game from the Slide Arena team",
            "PLAY FREE",   Rgb(0x3A0CA3),
            Rgb(0x4CC9F0), Rgb(0xF72585),
            BubblesScene};
}

void PaintPoster(Painter& painter, const GameArt& art, float phase) {
    const auto w = static_cast<float>(painter.width());
    const auto h = static_cast<float>(painter.height());
    // The measures are drawn for a shorter side of 540 pixels; a 1080 by 1920 poster would get a
    // unit of 2 and the same layout.
    const float unit = std::min(w, h) / 540.0f;
    // The button grows and shrinks by 5 % twice per loop.
    const float pulse = 1.0f + 0.05f * std::sin(phase * TAU * 2);
    Background(painter, art);
    const Color white = Color::white();
    if (h >= w) {
        // The views put their countdown and their own ad mark in the top corners: the words
        // start below them.
        art.scene(painter, {0, h * 0.26f, w, h * 0.56f}, unit, phase);
        // The rows are fractions of the height: title from 0.105, pitch from 0.19, scene from 0.26
        // to 0.82.
        Title(painter, art.title, {0, h * 0.105f, w, h * 0.09f}, 68 * unit, 5 * unit);
        Text(painter, art.pitch, {w * 0.08f, h * 0.19f, w * 0.84f, h * 0.07f}, 27 * unit, true,
             white, 3 * unit);
        // On a 960 pixel poster the button spans about 775 to 867, while the scene's box ends at
        // 787. It must therefore be painted after the scene, whose ground goes on beneath it.
        Button(painter, art, {w * 0.5f, h * 0.855f}, w * 0.66f * pulse, 92 * unit * pulse, unit);
        Text(painter, "More games from the Slide Arena team", {0, h * 0.935f, w, h * 0.05f},
             18 * unit, false, white, 2 * unit);
    } else {
        // The scene on the left, cut off square where the card of words begins.
        const float column = w * 0.58f;
        const float columnWidth = w - column;
        const Rect scene{0, 0, column, h};
        // Waves run a little past the right edge of their box and clouds drift across it, so
        // without the clip they would reach under the half-transparent card. The clip has to be
        // popped before the card and the words are drawn.
        painter.PushClip(scene);
        art.scene(painter, scene, unit, phase);
        painter.PopClip();
        // At 45 % opacity the dark card still lets the sky's gradient through, yet gives the white
        // words contrast.
        painter.FillRect({column, 0, columnWidth, h},
                         engine::WithAlpha(engine::Shade(art.skyTop, 0.5f), 0.45f));
        // Text is used here rather than Title, so in this narrow column a long title wraps instead
        // of shrinking.
        Text(painter, art.title, {column, h * 0.1f, columnWidth, h * 0.2f}, 64 * unit, true, white,
             5 * unit);
        Text(painter, art.pitch, {column + 20 * unit, h * 0.32f, columnWidth - 40 * unit, h * 0.2f},
             28 * unit, true, white, 3 * unit);
        Button(painter, art, {column + columnWidth * 0.5f, h * 0.7f}, columnWidth * 0.8f * pulse,
               88 * unit * pulse, unit);
        Text(painter, "More games from the Slide Arena team",
             {column, h * 0.86f, columnWidth, h * 0.08f}, 18 * unit, false, white, 2 * unit);
    }
}

// The canvas is taken to be square: only its width is read.
void PaintIcon(Painter& painter, const GameArt& art) {
    const auto size = static_cast<float>(painter.width());
    // The factor 1.4 enlarges the figures so they can be made out on a small icon: 256 pixels give
    // a unit of 0.66 instead of 0.47.
    const float unit = size / 540.0f * 1.4f;
    Background(painter, art);
    // The box is half as wide again as the icon and centred on it, so the scene's sides are cut
    // off and its middle fills the picture. The fixed phase gives the same icon each time.
    art.scene(painter, {-size * 0.25f, -size * 0.05f, size * 1.5f, size * 1.1f}, unit, 0.15f);
    // The lowest 26 % is darkened after the scene is drawn, so the title stays readable on bright
    // ground.
    const Rect band{0, size * 0.74f, size, size * 0.26f};
    painter.FillRect(band, engine::WithAlpha(Color::black(), 0.35f));
    Title(painter, art.title, band, size * 0.13f, size * 0.012f);
}

}  // namespace sample_art
