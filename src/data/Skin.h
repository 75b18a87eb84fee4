#pragma once
// One entry of the skin or hat catalogue: its id (the one the save record and the "Skin" /
// "Hat" preferences hold), how it looks, the template that builds it and its icon.
//
// A skin's template builds the character's body with an "itemHolder" child where the hat
// and the items go; a hat's template builds the hat model, which is made at 50 times its
// size on the character because it is placed under the holder at a scale of 0.02.

#include <string>

#include "data/SkinType.h"
#include "engine/core/Color.h"
#include "engine/core/World.h"

enum class SkinPattern { Solid = 0, Stripes = 1, Dots = 2, Checks = 3, Split = 4 };

// The shape of a hat model; skins have none.
enum class HatShape {
    None = 0,
    Cap = 1,
    Beanie = 2,
    Crown = 3,
    TopHat = 4,
    Horns = 5,
    Halo = 6,
    Antenna = 7,
    Helmet = 8
};

struct SkinLook {
    engine::Color primary;
    engine::Color secondary;
    SkinPattern pattern = SkinPattern::Solid;
    HatShape shape = HatShape::None;
    bool operator==(const SkinLook&) const = default;
};

struct Skin {
    int id = 0;
    SkinType skinType = SkinType::Skin;
    std::string name;
    SkinLook look;
    // What the catalogue calls the entry's template ("template" itself is a C++ keyword).
    engine::Template objectTemplate;
    // The name of the picture on the entry's shop tile.
    std::string icon;
};
