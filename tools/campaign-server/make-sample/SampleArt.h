#pragma once
// The sample campaigns' pictures: little ads for three other games of ours, painted with the
// game's own painter so the sample media are made here rather than shipped. Each game has a
// scene with its mascots, a title, a line of pitch and a call to action; `phase` (0 to 1)
// moves the scene along one loop of a video.

#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/render/Painter.h"

namespace sample_art {

struct GameArt {
    std::string title;
    std::string pitch;
    std::string callToAction;
    engine::Color skyTop;
    engine::Color skyBottom;
    engine::Color button;
    // Draws the game's scene into `box`, scaled by `unit` (1 at a 540-pixel-wide poster).
    void (*scene)(engine::Painter& painter, const engine::Rect& box, float unit, float phase);
};

// The art of the promoted game `pknId`; a game the table does not know gets a plain poster
// titled with the last part of its package name.
GameArt ArtFor(std::string_view pknId);

// A full poster of the whole surface: portrait or landscape by the painter's shape.
void PaintPoster(engine::Painter& painter, const GameArt& art, float phase);
// A square icon of the whole surface.
void PaintIcon(engine::Painter& painter, const GameArt& art);

}  // namespace sample_art
