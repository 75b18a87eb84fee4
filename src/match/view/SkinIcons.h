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
// tile's own colour shows behind it. The first scene hands the catalogues over
// (PaintSkinIcons) with the platform's off-screen painter; each picture is painted the first
// time a shop's tile asks for it (SkinIcon), so a run that never opens the shop paints none.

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

// The catalogues whose entries have pictures, in place of any handed over before: an entry
// that looks as it did before (name, look and template) keeps the picture painted for it,
// which spares a new boot of the same run painting them again. Objects it makes (to try each
// skin's template) are inactive and gone by the end of the frame. Throws
// std::invalid_argument naming a skin whose template builds no character view.
void PaintSkinIcons(std::span<const Skin> skins, std::span<const Skin> hats,
                    const PicturePainter& paint);

// The picture of a catalogue entry (by its kind and id), painted now if it has not been yet,
// or none when the entry is not in the catalogues handed over (a world without the first
// scene, as in the shop's own tests). Call it where objects may be made: it poses the figure
// on a stage of its own, gone by the end of the frame.
engine::TexturePtr SkinIcon(const Skin& entry);
