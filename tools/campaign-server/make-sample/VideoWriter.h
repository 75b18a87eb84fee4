#pragma once
// Writes a short silent MP4 from pictures, through FFmpeg's libraries: H.264 where the
// encoder is there, MPEG-4 part 2 otherwise, so any FFmpeg build can make the sample videos.

#include <cstdint>
#include <filesystem>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;

namespace sample_art {

class VideoWriter {
  public:
    // Opens `file` for `width` × `height` pictures at `fps` frames a second; throws
    // std::runtime_error naming the file when it cannot.
    VideoWriter(const std::filesystem::path& file, int width, int height, int fps);
    ~VideoWriter();
    VideoWriter(const VideoWriter&) = delete;
    VideoWriter& operator=(const VideoWriter&) = delete;

    // One picture of 32-bit pixels, blue, green, red, alpha in memory order (SDL's ARGB8888
    // on a little-endian machine), `pitch` bytes a row.
    void Add(const std::uint8_t* pixels, int pitch);
    // Flushes the encoder and writes the file's index; the file is complete after this.
    void Finish();

  private:
    void Drain();

    std::filesystem::path file_;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVStream* stream_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* scaler_ = nullptr;
    std::int64_t next_ = 0;
    bool finished_ = false;
};

}  // namespace sample_art
