#pragma once
// What the video module (FfmpegVideo.cpp, built as a library of its own) offers the engine:
// one exported function that hands out a table of plain functions over an opened file. The
// decoding libraries and the hundred-odd libraries they pull in cost every start of the
// program tens of milliseconds to map, while only an ad's video needs them; so the engine
// loads the module the first time a video is opened (VideoModule.h) and talks to it only
// through this table. Nothing crosses it but plain values: no exception, no allocation that
// the other side frees.
//
// The module decodes and scales; what is due when, looping and the boxes with black bars are
// the engine's (VideoDecoder.cpp).

#include <cstddef>
#include <cstdint>

namespace engine {

// Raised whenever the table or the meaning of a call changes, so that a module left over
// from another build is refused rather than called wrongly.
constexpr int VIDEO_CODEC_VERSION = 1;
// The name the module exports its VideoCodecEntry under.
constexpr const char* VIDEO_CODEC_ENTRY = "SaVideoCodecTable";

// One opened file; the module's own.
struct VideoSource;

// Why a call failed, in words for the log.
struct VideoError {
    char text[512] = {};
};

struct VideoInfo {
    int width = 0;
    int height = 0;
    // 0 when the file does not say.
    double framesPerSecond = 0.0;
};

// The picture the last `next` decoded.
struct VideoPicture {
    int width = 0;
    int height = 0;
    // Seconds since the video's first picture, when the file gives the picture a time.
    bool timed = false;
    double seconds = 0.0;
};

enum class VideoStep : int { Picture, End, Error };

// Asked while the module waits on the file; non-zero stops it (it then reports the end).
using VideoInterrupt = int (*)(void* opaque);

struct VideoCodecTable {
    int version;
    // Opens a plain MP4/QuickTime or Matroska/WebM file whose pictures are at most `maxSide`
    // pixels a side; nullptr (and why, in `error`) when it is not one.
    VideoSource* (*open)(const char* path, int maxSide, VideoInterrupt interrupted, void* opaque,
                         VideoError* error);
    void (*describe)(const VideoSource* source, VideoInfo* info);
    // Decodes the next picture. A file cut short ends where its pictures end; one in which no
    // picture decodes at all is an error.
    VideoStep (*next)(VideoSource* source, VideoPicture* picture, VideoError* error);
    // Scales the picture `next` gave to width × height into ARGB pixels whose rows are
    // `stride` pixels apart.
    bool (*scale)(VideoSource* source, int width, int height, uint32_t* pixels, ptrdiff_t stride,
                  VideoError* error);
    // Back to the first picture; false when the file cannot be wound back.
    bool (*rewind)(VideoSource* source);
    void (*close)(VideoSource* source);
};

extern "C" {
using VideoCodecEntry = const VideoCodecTable* (*)();
}

}  // namespace engine
