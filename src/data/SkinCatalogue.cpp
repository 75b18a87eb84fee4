/*
 * Turns a packaged JSON catalogue into Skin entries, each carrying a template that can build its
 * object. LoadSkinCatalogue loads and parses the text, then hands each array element to ReadEntry,
 * which fills the plain fields first and builds the template from them last. Names become enum
 * values through the two tables, and colours become floats through ReadColor. Bad input ends in an
 * exception, so the caller gets a complete list or none.
 */
#include "data/SkinCatalogue.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <memory>
#include <set>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/MeshRenderer.h"
#include "engine/io/Json.h"
#include "engine/io/Resources.h"

namespace {

// The rows must follow the numeric order of SkinPattern from 0, because MaterialOf indexes this
// table by the enum's value; ReadName searches it by text instead.
constexpr std::array<std::pair<std::string_view, SkinPattern>, 5> PATTERNS{{
    {"solid", SkinPattern::Solid},
    {"stripes", SkinPattern::Stripes},
    {"dots", SkinPattern::Dots},
    {"checks", SkinPattern::Checks},
    {"split", SkinPattern::Split},
}};

// This table is only searched by name, so its order shows just in the error text. None has no row,
// so an entry cannot ask for it.
constexpr std::array<std::pair<std::string_view, HatShape>, 8> SHAPES{{
    {"cap", HatShape::Cap},
    {"beanie", HatShape::Beanie},
    {"crown", HatShape::Crown},
    {"top_hat", HatShape::TopHat},
    {"horns", HatShape::Horns},
    {"halo", HatShape::Halo},
    {"antenna", HatShape::Antenna},
    {"helmet", HatShape::Helmet},
}};

// A hat model's box, in model units (shown at 0.02 of this on the character).
engine::Vector3 HatSize(HatShape shape) {
    switch (shape) {
        case HatShape::Cap:
            return {40.0f, 15.0f, 45.0f};
        case HatShape::Beanie:
            return {38.0f, 22.0f, 38.0f};
        case HatShape::Crown:
            return {34.0f, 20.0f, 34.0f};
        case HatShape::TopHat:
            return {30.0f, 40.0f, 30.0f};
        case HatShape::Horns:
            return {50.0f, 25.0f, 12.0f};
        case HatShape::Halo:
            return {36.0f, 4.0f, 36.0f};
        case HatShape::Antenna:
            return {8.0f, 45.0f, 8.0f};
        case HatShape::Helmet:
            return {46.0f, 30.0f, 46.0f};
        // A hat read by ReadEntry cannot have this shape; it leaves the switch and gets a default
        // vector.
        case HatShape::None:
            break;
    }
    return {};
}

// Matches the whole text, case included, so "Dots" is refused where "dots" is accepted. A failed
// search lists the accepted names in the error.
template <class Enum, std::size_t N>
Enum ReadName(const engine::JsonReader& entry, std::string_view field,
              const std::array<std::pair<std::string_view, Enum>, N>& names) {
    const std::string text = entry.String(field);
    for (const auto& [name, value] : names) {
        if (name == text) {
            return value;
        }
    }
    std::string known;
    for (const auto& [name, value] : names) {
        known += known.empty() ? std::string(name) : fmt::format(", {}", name);
    }
    throw entry.Error(field, fmt::format("is '{}', which is none of {}", text, known));
}

// "#rrggbb" or "#rrggbbaa".
engine::Color ReadColor(const engine::JsonReader& entry, std::string_view field) {
    const std::string text = entry.String(field);
    unsigned value = 0;
    // The length test comes first, so front() and begin() + 1 are never used on an empty string.
    // Together these tests leave six or eight hex digits, which fit in 32 bits, so the result of
    // from_chars needs no check.
    const bool hex = (text.size() == 7 || text.size() == 9) && text.front() == '#' &&
                     std::all_of(text.begin() + 1, text.end(), [](char c) {
                         return std::isxdigit(static_cast<unsigned char>(c));
                     });
    if (!hex) {
        throw entry.Error(field, "must be a colour written #rrggbb or #rrggbbaa");
    }
    std::from_chars(text.data() + 1, text.data() + text.size(), value, 16);
    // Six digits carry no alpha, so they move up one byte and get an opaque one: #e8443a becomes
    // 0xe8443aff.
    if (text.size() == 7) {
        value = (value << 8) | 0xFFu;
    }
    const auto channel = [value](int shift) {
        return static_cast<float>((value >> shift) & 0xFFu) / 255.0f;
    };
    // Red sits in the top byte and alpha in the lowest: for 0xe8443aff, channel(24) is 0xe8, or
    // 232 / 255, about 0.91.
    return {channel(24), channel(16), channel(8), channel(0)};
}

// The pattern's catalogue name doubles as the shader name, so renaming a row in PATTERNS also
// changes which shader is asked for.
engine::MaterialPtr MaterialOf(const Skin& entry) {
    auto material = std::make_shared<engine::Material>();
    material->name = entry.name;
    material->shader = std::string(PATTERNS[static_cast<std::size_t>(entry.look.pattern)].first);
    material->color = entry.look.primary;
    material->colors["secondary"] = entry.look.secondary;
    return material;
}

// The builders capture the material pointer and size by value, never the entry, so the Skin may be
// moved afterwards. Objects built from one template share one material, and a change made through
// one shows on the others.
engine::Template TemplateOf(const Skin& entry) {
    engine::MaterialPtr material = MaterialOf(entry);
    if (entry.skinType == SkinType::Hat) {
        const engine::Vector3 size = HatSize(entry.look.shape);
        return {entry.name, [material, size](engine::GameObject& hat) {
                    auto* renderer = hat.AddComponent<engine::MeshRenderer>();
                    // Raising the centre by half the height puts the underside at y = 0: a cap 15
                    // high spans 0 to 15.
                    renderer->localBounds = engine::Bounds({0.0f, size.y * 0.5f, 0.0f}, size);
                    renderer->material = material;
                }};
    }
    return {entry.name, [material](engine::GameObject& body) {
                auto* renderer = body.AddComponent<engine::MeshRenderer>();
                renderer->localBounds = engine::Bounds({0.0f, 0.5f, 0.0f}, {0.8f, 1.0f, 0.8f});
                renderer->material = material;
                // The holder sits at y = 1, level with the top of the body's box, which is 1 high
                // and centred at 0.5.
                engine::GameObject::Create("itemHolder", &body)
                    ->transform()
                    .SetLocalPosition({0.0f, 1.0f, 0.0f});
            }};
}

Skin ReadEntry(const engine::JsonReader& entry, SkinType skinType) {
    Skin skin;
    skin.id = entry.Int("id");
    skin.skinType = skinType;
    skin.name = entry.String("name");
    skin.look.primary = ReadColor(entry, "primary");
    skin.look.secondary = ReadColor(entry, "secondary");
    skin.look.pattern = ReadName(entry, "pattern", PATTERNS);
    // For a skin the field is not read, so the shape keeps its default and a stray "shape" in the
    // file goes unnoticed.
    if (skinType == SkinType::Hat) {
        skin.look.shape = ReadName(entry, "shape", SHAPES);
    }
    skin.icon = entry.String("icon");
    // This must come after the name and look are filled in: the template copies them now, and
    // later edits to the skin do not reach it.
    skin.objectTemplate = TemplateOf(skin);
    return skin;
}

}  // namespace

std::vector<Skin> LoadSkinCatalogue(std::string_view resourceName, SkinType skinType) {
    const bool hats = skinType == SkinType::Hat;
    const std::string_view list = hats ? "hats" : "skins";
    const int starterId = hats ? 0 : 1;
    const std::string fileName = fmt::format("{}.json", resourceName);
    const std::optional<std::string> text = engine::Resources::LoadText(resourceName);
    if (!text) {
        throw std::runtime_error(fmt::format("{}: the catalogue is missing from {}", fileName,
                                             engine::Resources::Root().string()));
    }
    const nlohmann::json parsed = engine::Json::Parse(*text, fileName);
    const engine::JsonReader catalogue(parsed, fileName);
    std::vector<Skin> entries;
    std::set<int> ids;
    for (const engine::JsonReader& entry : catalogue.Array(list)) {
        Skin skin = ReadEntry(entry, skinType);
        // insert reports false in `second` for an id already present. Lookups by id stop at the
        // first match, so a repeated entry could never be found that way.
        if (!ids.insert(skin.id).second) {
            throw entry.Error("id", fmt::format("repeats id {}", skin.id));
        }
        entries.push_back(std::move(skin));
    }
    // An empty array fails here too, so a returned catalogue holds at least the starter entry.
    if (!ids.contains(starterId)) {
        throw catalogue.Error(list, fmt::format("holds no {} {}, which every new player owns",
                                                hats ? "hat" : "skin", starterId));
    }
    return entries;
}
