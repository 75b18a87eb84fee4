#pragma once
// What a backend implements to make sound: it plays clips on voices, one voice per
// AudioSource (a voice plays one clip at a time; starting another cuts the first off). The
// backend installs its device once it has opened it and removes it when it closes; without a
// device (headless, or a machine without sound) sources play silently.

#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"

namespace engine {

class AudioDevice {
  public:
    virtual ~AudioDevice() = default;

    // Starts `clip` on `voice` from its beginning at `volume` (0..1), looping or once.
    virtual void Play(uint64_t voice, const std::shared_ptr<const AudioClip>& clip, float volume,
                      bool loop) = 0;
    // Silences `voice`; its resources may be reused. Stopping a silent voice does nothing.
    virtual void Stop(uint64_t voice) = 0;

    static AudioDevice* Current();
    static void Install(AudioDevice* device);
    // Removes `device` if it is the one installed.
    static void Uninstall(AudioDevice* device);
};

}  // namespace engine
