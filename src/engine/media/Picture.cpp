/*
 * Loads a picture file into a texture, checking it in steps that go from cheap to costly: the
 * file's size on disk, then the width and height in its header, then the full decoding. The header
 * readers work on the bytes in memory and throw when these make no sense. LoadPicture catches this
 * together with its own refusals, logs one error and returns null, so its callers see no exception
 * for a bad file.
 */
#include "engine/media/Picture.h"

#include <array>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Does not check bounds: the caller makes sure that at + count bytes exist, and count is at most 4
// to fit the result. The bytes 00 00 04 00 give 1024.
uint32_t BigEndian(std::span<const std::byte> bytes, size_t at, size_t count) {
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i) {
        value = value << 8 | std::to_integer<uint32_t>(bytes[at + i]);
    }
    return value;
}

// A value too large for an int becomes -1, which LoadPicture refuses together with zero.
int Side(uint32_t value) {
    return value > 0x7FFFFFFFu ? -1 : static_cast<int>(value);
}

constexpr std::array<uint8_t, 8> PNG_SIGNATURE{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool StartsWith(std::span<const std::byte> bytes, std::span<const uint8_t> prefix) {
    if (bytes.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::to_integer<uint8_t>(bytes[i]) != prefix[i]) {
            return false;
        }
    }
    return true;
}

PictureSize PngSize(std::span<const std::byte> bytes) {
    // The first chunk must be the header: length, "IHDR", width, height.
    constexpr std::array<uint8_t, 4> IHDR{'I', 'H', 'D', 'R'};
    // The signature takes 8 bytes and the chunk length 4, so the type stands at 12, the width at
    // 16 and the height at 20, ending at 24. The size is tested first because subspan(12) needs
    // that many bytes.
    if (bytes.size() < 24 || !StartsWith(bytes.subspan(12), IHDR)) {
        throw std::runtime_error("a PNG file without its header chunk");
    }
    return {Side(BigEndian(bytes, 16, 4)), Side(BigEndian(bytes, 20, 4))};
}

// Walks the segments up to the first frame header, which holds the size.
PictureSize JpegSize(std::span<const std::byte> bytes) {
    // Starts behind the two bytes of the start marker. Each turn moves forward by at least one
    // byte, so the walk ends on damaged data too.
    size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (std::to_integer<uint8_t>(bytes[at]) != 0xFF) {
            throw std::runtime_error("a JPEG file with a broken segment");
        }
        const auto marker = std::to_integer<uint8_t>(bytes[at + 1]);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // no length follows
            at += 2;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) {
            break;  // the picture data (or the end) before any frame header
        }
        const size_t length = BigEndian(bytes, at + 2, 2);
        // The length counts its own two bytes, so less than 2 is impossible.
        if (length < 2) {
            throw std::runtime_error("a JPEG file with a broken segment");
        }
        // C0 to CF are frame headers except C4 (Huffman tables), C8 (reserved) and CC (arithmetic
        // coding conditions).
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 7 || at + 9 > bytes.size()) {
                break;
            }
            // After marker, length and one byte of precision the height comes first, at + 5, and
            // the width second, at + 7.
            return {Side(BigEndian(bytes, at + 7, 2)), Side(BigEndian(bytes, at + 5, 2))};
        }
        // The marker's two bytes are not part of the length: a segment at 2 with length 16 is
        // followed by one at 20.
        at += 2 + length;
    }
    throw std::runtime_error("a JPEG file that ends before its size");
}

}  // namespace

PictureSize ReadPictureSize(std::span<const std::byte> encoded) {
    if (StartsWith(encoded, PNG_SIGNATURE)) {
        return PngSize(encoded);
    }
    constexpr std::array<uint8_t, 3> JPEG_START{0xFF, 0xD8, 0xFF};
    if (StartsWith(encoded, JPEG_START)) {
        return JpegSize(encoded);
    }
    throw std::runtime_error("neither a PNG nor a JPEG file");
}

TexturePtr LoadPicture(const std::filesystem::path& path, const PictureLimits& limits) {
    try {
        std::error_code error;
        const std::uintmax_t bytes = std::filesystem::file_size(path, error);
        if (error) {
            throw std::runtime_error(error.message());
        }
        if (bytes == 0) {
            throw std::runtime_error("the file is empty");
        }
        // Checked before the buffer is made, so an oversized file costs no memory.
        if (bytes > limits.maxBytes) {
            throw std::runtime_error(fmt::format("{} bytes, more than the {} a picture may have",
                                                 bytes, limits.maxBytes));
        }
        std::vector<std::byte> encoded(static_cast<size_t>(bytes));
        std::ifstream in(path, std::ios::binary);
        // Fails as well when the file could not be opened or has become shorter since its size was
        // taken.
        if (!in.read(reinterpret_cast<char*>(encoded.data()),
                     static_cast<std::streamsize>(bytes))) {
            throw std::runtime_error("cannot read the file");
        }
        const PictureSize size = ReadPictureSize(encoded);
        if (size.width <= 0 || size.height <= 0) {
            throw std::runtime_error(
                fmt::format("it says it is {} x {} pixels", size.width, size.height));
        }
        // Both limits are needed: by default 8192 x 2048 is exactly the 16777216 pixels allowed,
        // while 8192 x 8192 keeps to the side limit but has four times too many. The product is
        // taken in 64 bits.
        if (size.width > limits.maxSide || size.height > limits.maxSide ||
            std::int64_t{size.width} * size.height > limits.maxPixels) {
            throw std::runtime_error(
                fmt::format("it says it is {} x {} pixels, more than a picture may be", size.width,
                            size.height));
        }
        return Texture::Decode(encoded);
    } catch (const std::exception& e) {
        Log::Error("Picture {} cannot be shown: {}", path.string(), e.what());
        return nullptr;
    }
}

}  // namespace engine
