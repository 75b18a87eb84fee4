/*
 * Keeps a 32-bit ARGB surface with the painter that draws into it, and copies surfaces into
 * textures. The painter may still hold recorded drawing, so the methods that read pixels call its
 * Finish first. Decoded image files go through the same surface-to-texture copy.
 */
#include "platform/sdl/FrameBuffer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/render/PngEncoder.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

SDL_Surface* NewSurface(int width, int height) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) {
        throw std::runtime_error(
            fmt::format("cannot make a {}x{} picture: {}", width, height, SDL_GetError()));
    }
    return surface;
}

}  // namespace

FrameBuffer::FrameBuffer(int width, int height, int threads) : surface_(NewSurface(width, height)) {
    painter_ = std::make_unique<SdlPainter>(surface_, threads);
}

FrameBuffer::~FrameBuffer() {
    SDL_FreeSurface(surface_);
}

void FrameBuffer::Resize(int width, int height) {
    if (width == surface_->w && height == surface_->h) {
        return;
    }
    // The new surface is made before the old one goes: if making it throws, the picture and its
    // painter stay as they were.
    SDL_Surface* replacement = NewSurface(width, height);
    SDL_FreeSurface(surface_);
    surface_ = replacement;
    painter_->SetSurface(surface_);
}

int FrameBuffer::width() const {
    return surface_->w;
}

int FrameBuffer::height() const {
    return surface_->h;
}

// The caller keeps x and y inside the picture. The pitch counts bytes and may include padding
// after a row, so with a pitch of 40 the pixel (3, 2) starts at byte 2 * 40 + 3 * 4 = 92.
uint32_t FrameBuffer::PixelAt(int x, int y) const {
    painter_->Finish();
    const auto* row =
        static_cast<const uint8_t*>(surface_->pixels) + static_cast<ptrdiff_t>(y) * surface_->pitch;
    uint32_t value = 0;
    std::memcpy(&value, row + static_cast<ptrdiff_t>(x) * 4, sizeof(value));
    return value;
}

bool FrameBuffer::IsPlain() const {
    painter_->Finish();
    // The top-left pixel is the reference, and the first that differs ends the search. The loop
    // reads memory directly, as PixelAt would call Finish again for each pixel.
    const uint32_t first = PixelAt(0, 0);
    for (int y = 0; y < surface_->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(surface_->pixels) +
                          static_cast<ptrdiff_t>(y) * surface_->pitch;
        for (int x = 0; x < surface_->w; ++x) {
            uint32_t value = 0;
            std::memcpy(&value, row + static_cast<ptrdiff_t>(x) * 4, sizeof(value));
            if (value != first) {
                return false;
            }
        }
    }
    return true;
}

void FrameBuffer::SavePng(const std::filesystem::path& path) const {
    painter_->Finish();
    // The surface is ARGB8888, a texture's pixel layout, so its rows go to the encoder as they
    // are; a 32-bit pitch is always whole pixels.
    PngEncoder::Save(path,
                     {surface_->w, surface_->h, static_cast<const uint32_t*>(surface_->pixels),
                      surface_->pitch / static_cast<int>(sizeof(uint32_t))});
}

std::shared_ptr<Texture> TextureFromSurface(SDL_Surface* surface) {
    // The conversion makes a new surface, freed below; the one passed in stays the caller's to
    // free.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (argb == nullptr) {
        throw std::runtime_error(fmt::format("cannot convert a picture: {}", SDL_GetError()));
    }
    std::vector<uint32_t> pixels(static_cast<size_t>(argb->w) * static_cast<size_t>(argb->h));
    // Copied row by row because a surface's rows may be padded, while the texture's follow one
    // another without gaps.
    for (int y = 0; y < argb->h; ++y) {
        std::memcpy(
            pixels.data() + static_cast<ptrdiff_t>(y) * argb->w,
            static_cast<const uint8_t*>(argb->pixels) + static_cast<ptrdiff_t>(y) * argb->pitch,
            static_cast<size_t>(argb->w) * sizeof(uint32_t));
    }
    auto texture = std::make_shared<Texture>(argb->w, argb->h, std::move(pixels));
    SDL_FreeSurface(argb);
    return texture;
}

void InstallImageDecoder() {
    Texture::SetDecoder([](std::span<const std::byte> encoded) -> TexturePtr {
        // The stream reads the encoded bytes in place, which is enough because decoding ends
        // within this call.
        SDL_RWops* stream = SDL_RWFromConstMem(encoded.data(), static_cast<int>(encoded.size()));
        // The 1 has SDL_image close the stream, also when decoding fails.
        SDL_Surface* decoded = IMG_Load_RW(stream, 1);
        if (decoded == nullptr) {
            throw std::runtime_error(fmt::format("not an image: {}", IMG_GetError()));
        }
        std::shared_ptr<Texture> texture;
        // The decoded surface is a raw pointer that nothing else frees, so it is released here too
        // when the conversion throws.
        try {
            texture = TextureFromSurface(decoded);
        } catch (...) {
            SDL_FreeSurface(decoded);
            throw;
        }
        SDL_FreeSurface(decoded);
        return texture;
    });
}

}  // namespace engine
