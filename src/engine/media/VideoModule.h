#pragma once
// The video module loaded into the process (VideoCodec.h says why it is a library of its
// own). The process's one module is looked for next to the running program and then in the
// folder the build puts it in, and loaded by the first video that is opened, on whichever
// thread opens it; it stays loaded to the end. Where it is looked for is fixed by the build,
// never by a setting or the environment: a file that is loaded runs as the game.
//
// A module that cannot be loaded (missing, from another build, not a module at all) leaves
// the process without videos: every video then fails with the reason, which names each file
// looked for and the loader's own words.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/media/VideoCodec.h"

namespace engine {

class VideoModule {
  public:
    // Loads the first of `candidates` that loads and is of this build's version.
    explicit VideoModule(const std::vector<std::filesystem::path>& candidates);
    ~VideoModule();
    VideoModule(const VideoModule&) = delete;
    VideoModule& operator=(const VideoModule&) = delete;

    // Null when nothing loaded.
    const VideoCodecTable* codec() const { return codec_; }
    // Why nothing loaded; empty otherwise.
    const std::string& error() const { return error_; }

    // The process's module, loaded by the first call.
    static const VideoModule& Shared();
    // Why the process's module did not load, once a video tried it; empty otherwise (and
    // before any video).
    static std::string SharedFailure();
    // Where the process's module is looked for, in order, in place of the build's places:
    // for the tests of a program without videos. Only before the first video; false after.
    static bool LookFor(std::vector<std::filesystem::path> candidates);

  private:
    void* library_ = nullptr;
    const VideoCodecTable* codec_ = nullptr;
    std::string error_;
};

}  // namespace engine
