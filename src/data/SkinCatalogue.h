#pragma once
// The skin and hat catalogues, packaged with the game as "skins" and "hats" (assets/skins.json,
// assets/hats.json) and read by the first scene into SkinManager. Each file is an object with
// one array, "skins" or "hats", of entries in display order:
//     {"id": 1, "name": "Tomato", "primary": "#e8443a", "secondary": "#ffffff",
//      "pattern": "solid", "icon": "skin_1"}
// Hats add "shape" (cap, beanie, crown, top_hat, horns, halo, antenna, helmet). Patterns are
// solid, stripes, dots, checks and split.

#include <string_view>
#include <vector>

#include "data/Skin.h"

// The catalogue of `skinType` from the packaged resource `resourceName`. Throws
// std::runtime_error naming the file and the field when it is missing or wrong: ids must be
// unique, and the skins must hold skin 1 and the hats hat 0, which every new player owns.
std::vector<Skin> LoadSkinCatalogue(std::string_view resourceName, SkinType skinType);
