#pragma once
// The looks of the arena's particle effects, tuned by the designer in
// assets/effects/particles.json: one named preset per entry, every setting of the effect
// spelt out (the field names are those of engine::ParticleSettings).
//
//     {"presets": [
//       {"name": "Shield", "look": "star", "duration": 0, "rate": 9, "burst": 0, ...,
//        "startColor": [1, 1, 1, 0.95], "palette": [], "worldSpace": false,
//        "aura": "bubble", "auraColor": [0.35, 0.8, 1, 0.85], ...}]}
//
// A look is dot, spark, star, puff or ring; an aura none, glow, bubble or flash; a colour
// [r, g, b] or [r, g, b, a], each from 0 to 1. Every field must be there and nothing else,
// so a typo cannot quietly fall back to a default: a bad file is a std::runtime_error naming
// the file and the field, as in "effects/particles.json: field 'presets[1].rate' must be 0 or
// more".
//
//     effect->settings = ParticlePresets::Get("Kill");

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/render/ParticleEffect.h"

class ParticlePresets {
  public:
    static constexpr std::string_view RESOURCE = "effects/particles";

    // The presets of a file's text; `fileName` names it in the errors.
    static ParticlePresets Parse(std::string_view text, std::string_view fileName);
    // The presets of a packaged text resource; a missing resource is an error as well.
    static ParticlePresets Load(std::string_view resourceName);

    // A preset of the game's own file, which is read once, when first asked for (and again
    // if the assets folder is moved). Throws as Load and Find do.
    static engine::ParticleSettings Get(std::string_view name);

    // The preset named so; an unknown name throws, naming the file.
    const engine::ParticleSettings& Find(std::string_view name) const;
    // The presets' names in the file's order.
    std::vector<std::string> Names() const;

  private:
    std::string fileName_;
    std::vector<std::pair<std::string, engine::ParticleSettings>> presets_;
};
