/*
 * Holds pixels that are given at once, filled with one colour, decoded from bytes, or drawn on
 * first read. The deferred kind starts with its flag down; the first reader draws under a lock,
 * stores the pixels and raises the flag, after which readers pass without locking. File loading
 * reads the bytes and hands them to the installed decoder, so a decoder has to be set before the
 * first load. Bad sizes are refused in the constructors, so a finished texture has positive
 * dimensions.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "engine/io/AtomicFile.h"

namespace engine {
namespace {

// Far more than any picture the game ships.
constexpr std::size_t MAX_IMAGE_BYTES = std::size_t{16} << 20;

Texture::Decoder& InstalledDecoder() {
    static Texture::Decoder decoder;
    return decoder;
}

// Out-of-range values are clamped before rounding, so a channel cannot spill into its neighbours
// when packed; 0.5 becomes 128.
uint32_t Channel(float v) {
    return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

Texture::Texture(int width, int height, std::vector<uint32_t> pixels)
    : width_(width), height_(height), pixels_(std::move(pixels)) {
    if (width <= 0 || height <= 0 ||
        pixels_.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
        throw std::invalid_argument(fmt::format("a {}x{} texture needs {} pixels, not {}", width,
                                                height, std::max(0, width) * std::max(0, height),
                                                pixels_.size()));
    }
}

Texture::Texture(int width, int height, Drawing draw)
    : width_(width), height_(height), drawn_(false), draw_(std::move(draw)) {
    if (width <= 0 || height <= 0 || !draw_) {
        throw std::invalid_argument(fmt::format(
            "a deferred {}x{} texture needs a positive size and a drawing", width, height));
    }
}

std::shared_ptr<Texture> Texture::Deferred(int width, int height, Drawing draw) {
    // The constructor is private, which std::make_shared could not reach, hence the plain new.
    return std::shared_ptr<Texture>(new Texture(width, height, std::move(draw)));
}

void Texture::DrawNow() const {
    // The lock is held while the drawing runs, so other readers wait for the result. A drawing
    // must not read its own texture's pixels, as the mutex is not recursive.
    const std::lock_guard lock(drawing_);
    // A thread that waited for the lock finds the work done here. Relaxed order will do, since the
    // mutex already orders the two threads.
    if (drawn_.load(std::memory_order_relaxed)) {
        return;
    }
    std::vector<uint32_t> pixels = draw_();
    const size_t wanted = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    // Checked before anything is stored, so after a wrong count or an exception the drawing is
    // still there for another try.
    if (pixels.size() != wanted) {
        throw std::logic_error(fmt::format("a deferred {}x{} texture was drawn with {} pixels",
                                           width_, height_, pixels.size()));
    }
    pixels_ = std::move(pixels);
    draw_ = nullptr;
    // Raised last: the release pairs with the acquire in the reader, so whoever sees true also
    // sees the finished pixels.
    drawn_.store(true, std::memory_order_release);
}

// A negative side is treated as zero while the list is sized, so the constructor it delegates to
// can reject the size with its own message.
Texture::Texture(int width, int height, Color fill)
    : Texture(width, height,
              std::vector<uint32_t>(static_cast<size_t>(std::max(0, width)) *
                                        static_cast<size_t>(std::max(0, height)),
                                    Pack(fill))) {}

uint32_t Texture::Pack(Color c) {
    // Opaque red, for example, packs to 0xFFFF0000.
    return Channel(c.a) << 24 | Channel(c.r) << 16 | Channel(c.g) << 8 | Channel(c.b);
}

Color Texture::Unpack(uint32_t argb) {
    const auto f = [argb](int shift) {
        return static_cast<float>((argb >> shift) & 0xFFu) / 255.0f;
    };
    return {f(16), f(8), f(0), f(24)};
}

void Texture::SetDecoder(Decoder decoder) {
    InstalledDecoder() = std::move(decoder);
}

TexturePtr Texture::Decode(std::span<const std::byte> encoded) {
    if (!InstalledDecoder()) {
        throw std::runtime_error("no image decoder is installed");
    }
    return InstalledDecoder()(encoded);
}

TexturePtr Texture::Load(const std::filesystem::path& path) {
    // The game's own pictures: links are fine (a build tree may make them), anything but a
    // regular file of a sensible size is not.
    const std::optional<std::string> bytes =
        AtomicFile::ReadAll(path, MAX_IMAGE_BYTES, Links::Follow);
    if (!bytes) {
        throw std::runtime_error(fmt::format("{}: cannot open the image", path.string()));
    }
    // Decoder errors know nothing of the file, so they are rethrown with the path in front.
    try {
        return Decode(std::as_bytes(std::span<const char>(*bytes)));
    } catch (const std::exception& e) {
        throw std::runtime_error(fmt::format("{}: {}", path.string(), e.what()));
    }
}

}  // namespace engine
