#pragma once
// A sound source on a scene object: one clip, its volume and whether it loops, played on one
// voice of the audio device. Playing again restarts the clip, cutting off the sound that was
// still playing. Sound runs on real time, so the source counts a clip as playing until its
// length in real time has passed (or until stopped, when it loops), with or without a
// device. Disabling or destroying the source stops it. Volume and loop apply from the next
// Play.

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
  public:
    std::shared_ptr<const AudioClip> clip;
    float volume = 1.0f;
    bool loop = false;

    // Warns and does nothing without a clip or while the source is not active and enabled.
    void Play();
    void Stop();
    bool isPlaying() const;

    void OnDisable() override;

  private:
    bool playing_ = false;
    bool loopingNow_ = false;
    double startedAt_ = 0.0;
    float clipLength_ = 0.0f;
};

}  // namespace engine
