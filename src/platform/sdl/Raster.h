#pragma once
// The scan converter under the SDL painter: fills paths into a 32-bit ARGB pixel buffer with
// anti-aliased edges (each pixel gets the exact area of it the path covers), blending with
// what is there. Paths may be painted with a colour, a gradient or a texture.
//
// Coverage is found row by row: every edge adds the signed area it sweeps to a row of cells,
// and a running sum along the row gives each pixel's coverage. The cost is the number of
// pixels in the shape's rows plus the edges, whatever the shape, which keeps a frame of the
// arena (one big floor, many small round things) well within a few milliseconds.

#include <cstdint>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/render/Painter.h"
#include "engine/render/Path.h"

namespace engine {

class Texture;

// A buffer of ARGB pixels (alpha in the top byte) and the rectangle drawing may touch.
struct PixelTarget {
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;  // pixels from one row to the next
    int clipLeft = 0;
    int clipTop = 0;
    int clipRight = 0;   // exclusive
    int clipBottom = 0;  // exclusive
};

// A texture laid over the screen: screen point p samples texel
// origin + (p - at).x * perScreenX + (p - at).y * perScreenY.
struct TextureMapping {
    const Texture* texture = nullptr;
    Vector2 at;          // a screen point
    Vector2 texelAt;     // the texel there
    Vector2 perScreenX;  // texel step for one pixel right
    Vector2 perScreenY;  // texel step for one pixel down
    Rect source;         // texels outside it are transparent
    Color tint = Color::white();
};

class Rasterizer {
  public:
    // Fills `path` (non-zero winding) with `paint`, its alpha multiplied by `opacity`.
    void Fill(const PixelTarget& target, const Path& path, const Paint& paint, float opacity);
    // Fills `path` with the texture as `mapping` lays it, filtered between texels.
    void FillTexture(const PixelTarget& target, const Path& path, const TextureMapping& mapping,
                     float opacity);
    // Copies a texture one texel per pixel with its top-left corner at (x, y), tinted: the
    // fast way for text and unscaled images.
    static void Blit(const PixelTarget& target, const Texture& texture, int x, int y, Color tint,
                     float opacity);

  private:
    struct Edge {
        float x0, y0, x1, y1;  // y0 < y1
        float direction;       // +1 when the contour runs down the screen here, else -1
    };
    template <class Shade>
    void Scan(const PixelTarget& target, const Path& path, Shade& shade);

    std::vector<Edge> edges_;
    std::vector<Edge*> active_;
    std::vector<float> cells_;
    std::vector<uint64_t> touched_;  // bit n: edges wrote to cell n of the current row
};

// Blends `rgb` over the opaque pixel `dst` with weight `alpha` (0..255). Everything is drawn
// over an opaque picture (the camera's background first), so the result is opaque too.
inline uint32_t BlendPixel(uint32_t dst, uint32_t rgb, uint32_t alpha) {
    if (alpha >= 255) {
        return 0xFF000000u | rgb;
    }
    const uint32_t inv = 255 - alpha;
    const uint32_t rb = ((rgb & 0xFF00FFu) * alpha + (dst & 0xFF00FFu) * inv + 0x800080u) >> 8;
    const uint32_t g = ((rgb & 0x00FF00u) * alpha + (dst & 0x00FF00u) * inv + 0x008000u) >> 8;
    return 0xFF000000u | (rb & 0xFF00FFu) | (g & 0x00FF00u);
}

}  // namespace engine
