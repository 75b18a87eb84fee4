#pragma once
// Writes pictures as PNG files: the simulator's report and the screenshots. Made for speed
// first, on zlib: 8-bit RGB when every pixel is opaque and RGBA otherwise, one filter for all
// rows and a fast deflate level; a general-purpose encoder spends most of its time trying
// every filter on every row, which buys little on flat colours, lines and text.
// The file goes through AtomicFile, so a crash or a full disk never leaves half a picture
// under its name.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine {

// `height` rows of `width` 32-bit ARGB pixels (alpha in the top byte, not premultiplied), as a
// Texture holds them; each row starts `stride` pixels after the one above (at least `width`),
// so a surface's rows with padding at their ends need no copy.
struct PixelRows {
    int width = 0;
    int height = 0;
    const std::uint32_t* pixels = nullptr;
    std::ptrdiff_t stride = 0;
};

class PngEncoder {
  public:
    // The PNG file's bytes; throws std::invalid_argument for an empty picture or a stride
    // shorter than a row.
    static std::vector<std::uint8_t> Encode(const PixelRows& picture);
    // Encodes and replaces `path`; throws std::runtime_error naming the file and the cause.
    static void Save(const std::filesystem::path& path, const PixelRows& picture);
};

}  // namespace engine
