#pragma once
// Small colour arithmetic the drawings share: tints, shades and fades of a base colour.

#include <algorithm>

#include "engine/core/Color.h"

namespace engine {

constexpr Color WithAlpha(Color c, float alpha) {
    return {c.r, c.g, c.b, alpha};
}

constexpr Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// Darker (factor < 1) or brighter (factor > 1) with the same alpha.
constexpr Color Shade(Color c, float factor) {
    return {std::min(1.0f, c.r * factor), std::min(1.0f, c.g * factor),
            std::min(1.0f, c.b * factor), c.a};
}

// Toward white by `t` (0..1), the same alpha.
constexpr Color Lighten(Color c, float t) {
    return {c.r + (1.0f - c.r) * t, c.g + (1.0f - c.g) * t, c.b + (1.0f - c.b) * t, c.a};
}

constexpr Color Faded(Color c, float opacity) {
    return {c.r, c.g, c.b, c.a * opacity};
}

// The same colour without its hue: what a colour keeps when it is greyed out.
constexpr Color Greyed(Color c, float amount) {
    const float grey = c.r * 0.3f + c.g * 0.59f + c.b * 0.11f;
    return Mix(c, Color(grey, grey, grey, c.a), amount);
}

}  // namespace engine
