#pragma once
// A picture in memory the size of the screen, with the painter that draws into it. The
// window uploads it each frame; headless runs draw into one only for a screenshot.

#include <filesystem>
#include <memory>

#include "platform/sdl/SdlPainter.h"

struct SDL_Surface;

namespace engine {

class Texture;

class FrameBuffer {
  public:
    // `threads` paint it together (SdlPainter).
    FrameBuffer(int width, int height, int threads = SdlPainter::DefaultThreads());
    ~FrameBuffer();
    FrameBuffer(const FrameBuffer&) = delete;
    FrameBuffer& operator=(const FrameBuffer&) = delete;

    // Keeps the painter, drops the picture.
    void Resize(int width, int height);
    int width() const;
    int height() const;
    SdlPainter& painter() { return *painter_; }
    // The picture as drawn so far (the painter's Finish paints what it has recorded).
    SDL_Surface* surface() const { return surface_; }
    // The ARGB value of one pixel once everything asked for is painted, for tests and tools.
    uint32_t PixelAt(int x, int y) const;
    // Whether every pixel has one colour: nothing is drawn but a background.
    bool IsPlain() const;

    // Paints what is recorded, then writes the picture as a PNG; throws std::runtime_error
    // naming the file.
    void SavePng(const std::filesystem::path& path) const;

  private:
    SDL_Surface* surface_ = nullptr;
    std::unique_ptr<SdlPainter> painter_;
};

// Lets Texture::Decode read PNG and JPEG files through SDL_image.
void InstallImageDecoder();
// A copy of `surface` (any pixel format) as a texture; throws when it cannot be converted.
std::shared_ptr<Texture> TextureFromSurface(SDL_Surface* surface);

}  // namespace engine
