#pragma once
// A video file's pictures, decoded on a thread of its own a few frames ahead of the one on
// screen and scaled to fit a box of the screen (black bars where the proportions differ), so
// the frame loop only takes the frame that is due. Pictures only: the sound of a video is not
// decoded, since the game's videos play muted over its own music.
//
// Each frame carries the time it is due, in seconds since the first frame, following the
// video's own timestamps (its own frame rate). A looping video starts again from its first
// frame when it ends, its times going on from where the last pass ended.
//
// Only MP4/QuickTime and Matroska/WebM files are opened, and only as plain files: a file
// that names other files or addresses (a playlist) is refused, as is one that says its
// pictures are larger than `maxSide`. A file that does not open or in which nothing decodes
// ends in the Failed state with the reason; a file cut short plays the frames it has. So does
// every video of a program whose video module does not load (VideoModule.h). The decoder
// never logs: its owner on the main thread does.

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "engine/render/Texture.h"

namespace engine {

// What the decoding thread and the frame loop share (VideoDecoder.cpp).
struct VideoDecodeState;

struct VideoOptions {
    // The box the pictures are fitted into, in pixels; 0 × 0 keeps the video's own size.
    int width = 0;
    int height = 0;
    bool loop = true;
    int maxSide = 4096;
    // Decoded frames kept ready ahead of the one shown.
    int framesAhead = 3;
};

class VideoDecoder {
  public:
    enum class State { Opening, Playing, Ended, Failed };

    // Starts decoding at once; never throws for what is in the file.
    VideoDecoder(std::filesystem::path path, VideoOptions options);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Takes the frames due by `time` and gives the newest of them, or none when no new frame
    // is due. With `wait`, a frame that may be due but is not decoded yet is waited for (at
    // most two seconds of wall time), so the frame shown depends on the clock alone.
    TexturePtr TakeDue(double time, bool wait);

    State state() const;
    // Why it failed; empty otherwise.
    std::string error() const;

  private:
    std::shared_ptr<VideoDecodeState> shared_;
    std::thread thread_;
};

}  // namespace engine
