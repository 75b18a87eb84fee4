#pragma once
// A picture in memory: width × height pixels, each a 32-bit ARGB value (alpha in the top
// byte), rows from the top. The UI's images and the sprites draw them through a Painter. A
// texture is made from pixels the game computes, or decoded from an image file (PNG, JPEG)
// by the decoder the platform installs; headless runs have it too.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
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
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Makes the pixels of a picture that may never be shown: `draw` runs once, when they are
    // first read (from whichever thread reads them first), and must give width × height
    // pixels. A headless run that draws nothing never pays for the picture. Errors of `draw`
    // reach the reader; the next read tries again.
    using Drawing = std::function<std::vector<uint32_t>()>;
    static std::shared_ptr<Texture> Deferred(int width, int height, Drawing draw);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint32_t>& pixels() const {
        if (!drawn_.load(std::memory_order_acquire)) {
            DrawNow();
        }
        return pixels_;
    }
    uint32_t At(int x, int y) const { return pixels()[static_cast<size_t>(y * width_ + x)]; }
    // Whether the pixels exist yet (always, unless deferred and not read).
    bool drawn() const { return drawn_.load(std::memory_order_acquire); }

    static uint32_t Pack(Color color);
    static Color Unpack(uint32_t argb);

    // Decoding image files; throws std::runtime_error naming the file or the problem.
    using Decoder = std::function<TexturePtr(std::span<const std::byte> encoded)>;
    static void SetDecoder(Decoder decoder);
    static TexturePtr Decode(std::span<const std::byte> encoded);
    static TexturePtr Load(const std::filesystem::path& path);

  private:
    Texture(int width, int height, Drawing draw);
    void DrawNow() const;

    int width_;
    int height_;
    // Set once the pixels are there; they never change after that.
    mutable std::atomic<bool> drawn_{true};
    mutable std::mutex drawing_;
    mutable Drawing draw_;  // let go once drawn
    mutable std::vector<uint32_t> pixels_;
};

}  // namespace engine
