#pragma once
// A picture in memory: width × height pixels, each a 32-bit ARGB value (alpha in the top
// byte), rows from the top. The UI's images and the sprites draw them through a Painter. A
// texture is made from pixels the game computes, or decoded from an image file (PNG, JPEG)
// by the decoder the platform installs; headless runs have it too.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

class Texture;
using TexturePtr = std::shared_ptr<const Texture>;

class Texture {
  public:
    Texture(int width, int height, std::vector<uint32_t> pixels);
    // A texture of one colour.
    Texture(int width, int height, Color fill);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint32_t>& pixels() const { return pixels_; }
    uint32_t At(int x, int y) const { return pixels_[static_cast<size_t>(y * width_ + x)]; }

    static uint32_t Pack(Color color);
    static Color Unpack(uint32_t argb);

    // Decoding image files; throws std::runtime_error naming the file or the problem.
    using Decoder = std::function<TexturePtr(std::span<const std::byte> encoded)>;
    static void SetDecoder(Decoder decoder);
    static TexturePtr Decode(std::span<const std::byte> encoded);
    static TexturePtr Load(const std::filesystem::path& path);

  private:
    int width_;
    int height_;
    std::vector<uint32_t> pixels_;
};

}  // namespace engine
