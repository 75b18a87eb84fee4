#pragma once
// Plays a video file into a raw image on a canvas, muted (VideoDecoder.h says why). The video
// runs on real time, so it goes on while the game's time scale is 0 (an ad over a paused
// match), and its pictures are scaled to the image's size on screen when playback starts.
//
//   player->url = campaignVideo;
//   player->targetImage = media;   // a RawImage, usually on the same object
//   player->Play();
//
// The image is turned on with the first frame, so it may wait switched off (showing nothing,
// not a patch of its colour) until the video starts. A file that cannot be played is logged
// as an error naming it and the reason (a program whose video module does not load says so
// with its first video only); the image is then emptied and switched off and
// `errorReceived` hears the reason, so the screen can carry on as if there were no video.
//
// How the frame shown keeps up with the clock is one choice for the whole program: a run on
// the virtual clock (headless, tests) waits for the frame that is due, so what it shows (and
// saves in a screenshot) depends on the clock alone; a window never waits and shows the
// newest frame decoded by then.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class RawImage;
class VideoDecoder;

enum class VideoPacing { WaitForDueFrame, ShowLatestFrame };

class VideoPlayer : public Component {
  public:
    VideoPlayer();
    ~VideoPlayer() override;

    std::filesystem::path url;
    bool isLooping = true;
    Ref<RawImage> targetImage;
    std::function<void(const std::string& reason)> errorReceived;

    // Starts from the first frame (again, when it was playing).
    void Play();
    void Stop();
    bool isPlaying() const;
    // Seconds of the video played, loops included.
    double time() const { return time_; }

    static void SetPacing(VideoPacing pacing);
    static VideoPacing pacing();

    void Update() override;
    void OnDisable() override;

  private:
    void Fail(const std::string& reason);

    std::unique_ptr<VideoDecoder> decoder_;
    double time_ = 0.0;
};

}  // namespace engine
