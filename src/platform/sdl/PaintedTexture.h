#pragma once
// Pictures the game paints once, off screen, with the same painter the screen is drawn with:
// the shop's icons, badges. What is left unpainted stays see-through, so the picture sits on
// whatever the screen puts under it.

#include <functional>

#include "engine/render/Painter.h"
#include "engine/render/Texture.h"

namespace engine {

// A width × height texture of what `draw` paints (screen pixels from the top-left corner),
// its alpha kept. `draw` is called twice. Throws std::runtime_error when the picture cannot be
// made.
TexturePtr PaintTexture(int width, int height, const std::function<void(Painter&)>& draw);

}  // namespace engine
