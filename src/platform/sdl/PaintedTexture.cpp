#include "platform/sdl/PaintedTexture.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/sdl/FrameBuffer.h"

namespace engine {
namespace {

uint32_t Channel(uint32_t argb, int shift) {
    return (argb >> shift) & 0xFFu;
}

}  // namespace

TexturePtr PaintTexture(int width, int height, const std::function<void(Painter&)>& draw) {
    // The scan converter blends over an opaque picture. Painted once over black and once over
    // white, a pixel differs between the two by as much as the paint lets the background
    // through: that gives its opacity, and the one over black its colour times the opacity.
    FrameBuffer picture(width, height, 1);
    const auto paintOver = [&](Color background) {
        picture.painter().Clear(background);
        draw(picture.painter());
        picture.painter().Finish();
        return TextureFromSurface(picture.surface());
    };
    const TexturePtr overBlack = paintOver(Color::black());
    const TexturePtr overWhite = paintOver(Color::white());
    const std::vector<uint32_t>& dark = overBlack->pixels();
    const std::vector<uint32_t>& light = overWhite->pixels();
    std::vector<uint32_t> pixels(dark.size());
    for (size_t i = 0; i < pixels.size(); ++i) {
        uint32_t through = 0;
        for (const int shift : {16, 8, 0}) {
            through += Channel(light[i], shift) -
                       std::min(Channel(light[i], shift), Channel(dark[i], shift));
        }
        const uint32_t alpha = 255u - std::min(255u, (through + 1u) / 3u);
        if (alpha == 0) {
            continue;
        }
        uint32_t argb = alpha << 24;
        for (const int shift : {16, 8, 0}) {
            const uint32_t straight =
                std::min(255u, (Channel(dark[i], shift) * 255u + alpha / 2u) / alpha);
            argb |= straight << shift;
        }
        pixels[i] = argb;
    }
    return std::make_shared<Texture>(width, height, std::move(pixels));
}

}  // namespace engine
