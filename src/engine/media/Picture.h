#pragma once
// Pictures that come from outside the game (a campaign's icon or full-screen picture, a file
// a player drops in): PNG and JPEG files, read whole and decoded by the image decoder the
// platform installs (engine/render/Texture.h), headless runs included.
//
// The file's own header is read before anything is decoded, so a file that claims to be
// enormous is refused without asking the decoder for the memory it names. A file that cannot
// be used is logged as an error naming it and the reason, and gives no texture: the caller
// treats it as missing.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

#include "engine/render/Texture.h"

namespace engine {

struct PictureLimits {
    std::uintmax_t maxBytes = 32u << 20;
    int maxSide = 8192;
    // About a 4096 × 4096 picture: 64 MiB once decoded.
    std::int64_t maxPixels = std::int64_t{4096} * 4096;
};

struct PictureSize {
    int width = 0;
    int height = 0;
};

// The size a PNG or JPEG file says it has. Throws std::runtime_error when the bytes are
// neither, or end before the size is given.
PictureSize ReadPictureSize(std::span<const std::byte> encoded);

// The decoded picture of the file, or none (logged) when it is missing, empty, too large for
// `limits`, not a PNG or JPEG, or does not decode.
TexturePtr LoadPicture(const std::filesystem::path& path, const PictureLimits& limits = {});

}  // namespace engine
