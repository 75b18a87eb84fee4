#pragma once
// The pictures on the shop's tiles: every skin and hat of the catalogues drawn once, at
// start-up, by the very character view the match draws its characters with, so a tile shows
// exactly what the player will wear.
//
//   skin   the character its template builds, standing and facing the viewer, seen from
//          above like in the match; the figure spans the middle SKIN_ICON_SPAN body radii
//          of the picture's width
//   hat    the hat on a plain grey head seen close from above, facing the viewer, dressed
//          in the hat's shape and colours the way the hat's template dresses a character
//
// Every picture is SKIN_ICON_SIZE pixels square and see-through around the figure, so a
// tile's own colour shows behind it. The first scene paints them (PaintSkinIcons) through the
// platform's off-screen painter; the shop's tiles show them (SkinIcon).

#include <functional>
#include <span>

#include "data/Skin.h"
#include "engine/render/Painter.h"
#include "engine/render/Texture.h"

// Large enough to stay sharp on a tile a third of a phone's width across.
inline constexpr int SKIN_ICON_SIZE = 192;
// How many body radii a skin's picture spans across.
inline constexpr float SKIN_ICON_SPAN = 3.0f;

// Makes a width × height texture of what the drawing paints, keeping what it leaves unpainted
// see-through (the platform's engine::PaintTexture).
using PicturePainter = std::function<engine::TexturePtr(
    int width, int height, const std::function<void(engine::Painter&)>& draw)>;

// Paints the pictures of every entry of both catalogues, in place of any painted before.
// Objects it makes to draw them are inactive and gone by the end of the frame. Throws
// std::invalid_argument naming a skin whose template builds no character view.
void PaintSkinIcons(std::span<const Skin> skins, std::span<const Skin> hats,
                    const PicturePainter& paint);

// The picture of a catalogue entry (by its kind and id), or none when none was painted for
// it (a world without the first scene, as in the shop's own tests).
engine::TexturePtr SkinIcon(const Skin& entry);
