/*
 * Plays a clip on the audio device while keeping its own record of the playback, so isPlaying
 * works without a device. Play copies the loop flag, start time and clip length, and later edits
 * to the public fields do not change the answer.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

void AudioSource::Play() {
    if (!clip) {
        Log::Warning("The sound source on '{}' has no clip to play", name());
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::Warning("The sound source on '{}' is not active and cannot play", name());
        return;
    }
    playing_ = true;
    loopingNow_ = loop;
    startedAt_ = Time::realtimeSinceStartup();
    clipLength_ = clip->length();
    if (AudioDevice* device = AudioDevice::Current(); device != nullptr) {
        device->Play(instanceId(), clip, std::clamp(volume, 0.0f, 1.0f), loop);
    }
}

void AudioSource::Stop() {
    if (!playing_) {
        return;
    }
    playing_ = false;
    if (AudioDevice* device = AudioDevice::Current(); device != nullptr) {
        device->Stop(instanceId());
    }
}

bool AudioSource::isPlaying() const {
    if (!playing_) {
        return false;
    }
    // playing_ stays true after a single play runs out, so the clock decides: a 0.5 s clip started
    // at 10 s stops counting at 10.5 s.
    return loopingNow_ || Time::realtimeSinceStartup() - startedAt_ < clipLength_;
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace engine
