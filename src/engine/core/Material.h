#pragma once
// How a renderer paints its surface: a shader name and named properties (colours and numbers).
// Renderers share materials by pointer; a component that wants to tint only its own surface
// asks for a copy first.

#include <map>
#include <memory>
#include <string>

#include "engine/core/Color.h"

namespace engine {

struct Material {
    std::string name;
    std::string shader = "standard";
    Color color = Color::white();
    std::map<std::string, Color, std::less<>> colors;
    std::map<std::string, float, std::less<>> floats;

    bool operator==(const Material&) const = default;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
