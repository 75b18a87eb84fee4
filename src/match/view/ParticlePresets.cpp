/*
 * Reads named particle effects from JSON text and refuses the whole file at the first setting that
 * is unknown or out of range. Parse walks the entries and hands each to ReadPreset, which is
 * driven by the tables of field names below. Load fetches the text of a resource for Parse, and
 * Get keeps the loaded set for as long as the resource root stays the same, looking presets up
 * through Find. Errors are thrown as exceptions that carry the file name or the entry at fault.
 */
#include "match/view/ParticlePresets.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include "engine/io/Json.h"
#include "engine/io/Resources.h"

using engine::AuraKind;
using engine::Color;
using engine::JsonReader;
using engine::ParticleLook;
using engine::ParticleSettings;

namespace {

constexpr std::string_view COLOR_FORM = "must be [r, g, b] or [r, g, b, a], each from 0 to 1";

// The limits a number can have, applied by CheckRange. Turn is an angle from 0 to 360 degrees,
// both ends included.
enum class Range { Any, NonNegative, Positive, Fraction, Turn };

struct FloatField {
    std::string_view name;
    float ParticleSettings::*member;
    Range range;
};

// Both IsField and ReadPreset go through this table, so one new row makes a key accepted, read and
// checked. The array's count must equal the number of rows: a larger one would add a row with an
// empty name and a null member pointer.
constexpr std::array<FloatField, 14> FLOATS{{
    {"duration", &ParticleSettings::duration, Range::NonNegative},
    {"rate", &ParticleSettings::rate, Range::NonNegative},
    {"lifetime", &ParticleSettings::lifetime, Range::Positive},
    {"jitter", &ParticleSettings::jitter, Range::Fraction},
    {"speed", &ParticleSettings::speed, Range::NonNegative},
    {"spawnRadius", &ParticleSettings::spawnRadius, Range::NonNegative},
    {"directionDegrees", &ParticleSettings::directionDegrees, Range::Any},
    {"spreadDegrees", &ParticleSettings::spreadDegrees, Range::Turn},
    {"drag", &ParticleSettings::drag, Range::NonNegative},
    {"startSize", &ParticleSettings::startSize, Range::NonNegative},
    {"endSize", &ParticleSettings::endSize, Range::NonNegative},
    {"auraRadius", &ParticleSettings::auraRadius, Range::NonNegative},
    {"auraPulse", &ParticleSettings::auraPulse, Range::NonNegative},
    {"auraTime", &ParticleSettings::auraTime, Range::Positive},
}};

struct ColorField {
    std::string_view name;
    Color ParticleSettings::*member;
};

constexpr std::array<ColorField, 3> COLORS{{
    {"startColor", &ParticleSettings::startColor},
    {"endColor", &ParticleSettings::endColor},
    {"auraColor", &ParticleSettings::auraColor},
}};

// Keys that are read by hand, "name" in Parse and the others in ReadPreset. They are listed only
// so that IsField accepts them.
constexpr std::array<std::string_view, 6> OTHER_FIELDS{"name",  "look",    "aura",
                                                       "burst", "palette", "worldSpace"};

constexpr std::array<std::pair<std::string_view, ParticleLook>, 5> LOOKS{{
    {"dot", ParticleLook::Dot},
    {"spark", ParticleLook::Spark},
    {"star", ParticleLook::Star},
    {"puff", ParticleLook::Puff},
    {"ring", ParticleLook::Ring},
}};

constexpr std::array<std::pair<std::string_view, AuraKind>, 4> AURAS{{
    {"none", AuraKind::None},
    {"glow", AuraKind::Glow},
    {"bubble", AuraKind::Bubble},
    {"flash", AuraKind::Flash},
}};

bool IsField(std::string_view key) {
    const auto named = [key](const auto& field) { return field.name == key; };
    return std::any_of(FLOATS.begin(), FLOATS.end(), named) ||
           std::any_of(COLORS.begin(), COLORS.end(), named) ||
           std::find(OTHER_FIELDS.begin(), OTHER_FIELDS.end(), key) != OTHER_FIELDS.end();
}

void CheckRange(const JsonReader& entry, std::string_view field, float value, Range range) {
    switch (range) {
        case Range::Any:
            return;
        case Range::NonNegative:
            // The comparisons here are negated rather than reversed so that a NaN, which compares
            // false with everything, is refused as well.
            if (!(value >= 0.0f)) {
                throw entry.Error(field, "must be 0 or more");
            }
            return;
        case Range::Positive:
            if (!(value > 0.0f)) {
                throw entry.Error(field, "must be more than 0");
            }
            return;
        case Range::Fraction:
            if (!(value >= 0.0f && value <= 1.0f)) {
                throw entry.Error(field, "must be from 0 to 1");
            }
            return;
        case Range::Turn:
            if (!(value >= 0.0f && value <= 360.0f)) {
                throw entry.Error(field, "must be from 0 to 360");
            }
            return;
    }
}

// Looks for an exact, case-sensitive match. The names passed over are gathered on the way, so a
// failed search can list them all: an aura of "halo" gives "is 'halo', which is none of none,
// glow, bubble, flash".
template <class Enum, std::size_t N>
Enum ReadName(const JsonReader& entry, std::string_view field,
              const std::array<std::pair<std::string_view, Enum>, N>& names) {
    const std::string text = entry.String(field);
    std::string known;
    for (const auto& [name, value] : names) {
        if (name == text) {
            return value;
        }
        known += known.empty() ? std::string(name) : fmt::format(", {}", name);
    }
    throw entry.Error(field, fmt::format("is '{}', which is none of {}", text, known));
}

// None when the parts do not make a colour; a part that is not a number throws on its own.
std::optional<Color> ColorOf(const std::vector<JsonReader>& parts) {
    if (parts.size() != 3 && parts.size() != 4) {
        return std::nullopt;
    }
    // Alpha starts at 1, so [0.5, 0.2, 0.1] becomes an opaque colour.
    std::array<float, 4> rgba{1.0f, 1.0f, 1.0f, 1.0f};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        rgba[i] = parts[i].AsFloat();
        if (!(rgba[i] >= 0.0f && rgba[i] <= 1.0f)) {
            return std::nullopt;
        }
    }
    return Color(rgba[0], rgba[1], rgba[2], rgba[3]);
}

ParticleSettings ReadPreset(const JsonReader& entry) {
    if (!entry.Value().is_object()) {
        throw entry.Error("must be an object");
    }
    // Unknown keys are looked for before any setting is read, so a misspelt one is reported under
    // the name it has in the file.
    for (const auto& [key, value] : entry.Value().items()) {
        if (!IsField(key)) {
            throw entry.Error(key, "is not a setting of a particle effect (misspelt?)");
        }
    }
    ParticleSettings s;
    s.look = ReadName(entry, "look", LOOKS);
    s.aura = ReadName(entry, "aura", AURAS);
    s.worldSpace = entry.Bool("worldSpace");
    s.burst = entry.Int("burst");
    if (s.burst < 0) {
        throw entry.Error("burst", "must be 0 or more");
    }
    for (const FloatField& field : FLOATS) {
        // The value is stored before it is checked. That does no harm, since a throw discards `s`
        // with everything in it.
        s.*field.member = entry.Float(field.name);
        CheckRange(entry, field.name, s.*field.member, field.range);
    }
    for (const ColorField& field : COLORS) {
        const std::optional<Color> color = ColorOf(entry.Array(field.name));
        if (!color) {
            throw entry.Error(field.name, COLOR_FORM);
        }
        s.*field.member = *color;
    }
    // An empty array leaves the palette empty. A bad colour is reported on its own element, not on
    // the field, so the message can point at the one that is wrong.
    for (const JsonReader& element : entry.Array("palette")) {
        const std::optional<Color> color = ColorOf(element.Elements());
        if (!color) {
            throw element.Error(COLOR_FORM);
        }
        s.palette.push_back(*color);
    }
    return s;
}

}  // namespace

// Presets keep the order of the file. A throw from any entry abandons the set being built, so
// callers get every preset or none.
ParticlePresets ParticlePresets::Parse(std::string_view text, std::string_view fileName) {
    const nlohmann::json parsed = engine::Json::Parse(text, fileName);
    const JsonReader file(parsed, fileName);
    ParticlePresets presets;
    presets.fileName_ = std::string(fileName);
    for (const JsonReader& entry : file.Array("presets")) {
        std::string name = entry.String("name");
        if (name.empty()) {
            throw entry.Error("name", "must not be empty");
        }
        const auto same = [&name](const auto& preset) { return preset.first == name; };
        // Find returns the first match, so a second preset of the same name could never be
        // reached.
        if (std::any_of(presets.presets_.begin(), presets.presets_.end(), same)) {
            throw entry.Error("name", fmt::format("repeats the preset '{}'", name));
        }
        presets.presets_.emplace_back(std::move(name), ReadPreset(entry));
    }
    return presets;
}

// `resourceName` goes to the resources without an extension; the name with ".json" is used for
// messages and handed on to Parse.
ParticlePresets ParticlePresets::Load(std::string_view resourceName) {
    const std::string fileName = fmt::format("{}.json", resourceName);
    const std::optional<std::string> text = engine::Resources::LoadText(resourceName);
    if (!text) {
        throw std::runtime_error(fmt::format("{}: the particle presets are missing from {}",
                                             fileName, engine::Resources::Root().string()));
    }
    return Parse(*text, fileName);
}

// Returns a copy, so the caller can change its settings without touching the cached ones, and
// keeps them when a new root replaces the set.
ParticleSettings ParticlePresets::Get(std::string_view name) {
    struct Loaded {
        std::filesystem::path root;
        ParticlePresets presets;
    };
    static std::optional<Loaded> loaded;
    const std::filesystem::path root = engine::Resources::Root();
    // A changed root means other files, so presets read under the old one are not reused.
    if (!loaded || loaded->root != root) {
        // The old set is dropped before loading. If Load throws, nothing stays cached and the next
        // call reads the file again.
        loaded.reset();
        loaded.emplace(Loaded{root, Load(RESOURCE)});
    }
    return loaded->presets.Find(name);
}

// The reference points into this object and lasts no longer than its presets do. The search is
// linear and case-sensitive.
const ParticleSettings& ParticlePresets::Find(std::string_view name) const {
    for (const auto& [presetName, settings] : presets_) {
        if (presetName == name) {
            return settings;
        }
    }
    // Listing the names that do exist makes a misspelt request easy to spot.
    throw std::runtime_error(fmt::format("{}: there is no particle preset '{}' (there are {})",
                                         fileName_, name, fmt::join(Names(), ", ")));
}

std::vector<std::string> ParticlePresets::Names() const {
    std::vector<std::string> names;
    for (const auto& preset : presets_) {
        names.push_back(preset.first);
    }
    return names;
}
