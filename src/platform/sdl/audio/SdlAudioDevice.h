#pragma once
// The window build's audio device: SDL_mixer plays every AudioSource on a mixer channel of
// its own, from chunks converted once per clip from the game's synthesised samples to the
// hardware's format. The settings "audio.volume" (0..1) and "audio.mute" scale and silence
// everything from the next Play on.
//
// The SDL backend opens the device after start-up and closes it before it quits. On a machine
// without sound (a CI runner, a server) opening fails with one warning and the game goes on
// silently: no device is installed, so sources play nothing.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/audio/AudioDevice.h"

struct Mix_Chunk;

namespace engine {

class SdlAudioDevice final : public AudioDevice {
  public:
    // Declares "audio.volume" and "audio.mute"; call before the settings file is read.
    static void DeclareSettings();

    SdlAudioDevice();
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    // Opens the sound output and installs this device; false (after one warning) without one.
    bool Open();
    void Close();
    bool isOpen() const { return open_; }

    void Play(uint64_t voice, const std::shared_ptr<const AudioClip>& clip, float volume,
              bool loop) override;
    void Stop(uint64_t voice) override;

    // What the mixer is doing with `voice`: whether it sounds, and its channel volume
    // (0..128, -1 for a voice without a channel).
    bool IsVoicePlaying(uint64_t voice) const;
    int VoiceVolume(uint64_t voice) const;

  private:
    struct Chunk {
        std::shared_ptr<const AudioClip> clip;  // kept so its address is never reused
        std::vector<uint8_t> bytes;
        Mix_Chunk* chunk = nullptr;
    };

    Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip);
    int ChannelFor(uint64_t voice);
    static float MasterGain();

    bool open_ = false;
    int frequency_ = 0;
    uint16_t format_ = 0;
    int outputChannels_ = 0;
    std::map<const AudioClip*, Chunk> chunks_;
    std::map<uint64_t, int> channelOfVoice_;
    std::vector<int> freeChannels_;
    int nextChannel_ = 0;
    int allocatedChannels_ = 0;
};

}  // namespace engine
