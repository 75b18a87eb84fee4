#pragma once
// Small media files made by the tests themselves: videos encoded with FFmpeg's own MPEG-4
// encoder, and PNG and JPEG pictures written with SDL_image. Every frame of a sample video is
// one flat grey, lighter frame by frame, so a test can tell from one pixel which frame is on
// screen (GreyOfFrame / FrameOfGrey).

#include <cstdint>
#include <filesystem>

namespace testing_support {

struct VideoSample {
    int width = 64;
    int height = 36;
    int frames = 10;
    int framesPerSecond = 10;
    // The index before the pictures, as streaming files have it.
    bool faststart = false;
    // Moving stripes in colour over a gradient, which cost the codec what a real video does,
    // in place of flat greys (the frames then cannot be told apart by FrameOfGrey).
    bool busy = false;
};

// Throws std::runtime_error when the encoder refuses.
void WriteVideo(const std::filesystem::path& path, const VideoSample& sample = {});

int GreyOfFrame(int frame);
// The frame a pixel of a sample video's picture belongs to (its red channel), or -1.
int FrameOfGrey(uint32_t argb);

enum class PictureFormat { Png, Jpeg };
// A picture of one colour (ARGB); throws std::runtime_error when it cannot be written.
void WritePicture(const std::filesystem::path& path, int width, int height, uint32_t argb,
                  PictureFormat format = PictureFormat::Png);

}  // namespace testing_support
