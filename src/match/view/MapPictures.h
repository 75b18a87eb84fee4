#pragma once
// The pictures of the maps "1" to "14" that the progress screens show (the end-of-match
// screen's next map, the main menu's current one). Each is drawn from the map's own file, seen
// from above as in the match: the floor in its checkered green, the walls and the obstacles
// on it with their shadows. Two looks per map: unlocked in the arena's colours, locked greyed
// out under a padlock. A new or changed map file gets its picture without drawing by hand.
//
// The pictures are made once per run, at the first call of MapPictures, and shared by every
// screen after that; each is drawn when a screen first shows it, so a headless run that shows
// none draws none:
//
//     imageMap->sprite = MapPictures(false)[std::clamp(level - 1, 0, MAP_PICTURE_COUNT - 1)];
//     imageBGMap->sprite = MapPictureBackground(false);
//
// Map pictures are square, MAP_PICTURE_SIZE pixels, transparent around the floor; x runs to
// the right and z up, as the match camera sees the arena.

#include <string_view>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/ui/Image.h"

struct MapData;

// Maps "1" to "14", in this order, have pictures.
inline constexpr int MAP_PICTURE_COUNT = 14;
inline constexpr int MAP_PICTURE_SIZE = 256;

// The pictures of maps "1" to "14" in one look, index 0 for map "1". Throws std::runtime_error
// naming the map when one of the files cannot be read; the next call tries again.
const std::vector<engine::SpritePtr>& MapPictures(bool unlocked);

// The card behind a map picture: a bright one for a map that is open, a dim one for a locked
// map. Drawn in the image's own colour, so white shows it as it is.
engine::SpritePtr MapPictureBackground(bool unlocked);

// One map's picture, drawn now; `size` pixels square.
engine::TexturePtr DrawMapPicture(const MapData& map, bool unlocked, int size = MAP_PICTURE_SIZE);
// The picture of the packaged map `mapName`; throws std::runtime_error naming the map when
// its file is missing or wrong.
engine::TexturePtr DrawMapPicture(std::string_view mapName, bool unlocked);
