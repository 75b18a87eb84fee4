/*
 * Plays sound clips through SDL_mixer, giving each voice a channel of its own. Open starts SDL
 * audio and the mixer, then installs the device; Close undoes this and empties the caches. Play
 * takes the converted samples from ChunkFor and a channel from ChannelFor, and Stop hands the
 * channel back for a later voice. While the device is closed, Play and Stop return without effect.
 */
#include "platform/sdl/audio/SdlAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace engine {
namespace {

constexpr int OUTPUT_RATE = 44100;
constexpr int OUTPUT_CHANNELS = 2;
constexpr int CHUNK_SAMPLES = 1024;  // about 23 ms: short enough that a click feels instant
constexpr int FIRST_CHANNELS = 32;   // one scene's sound table fits without growing

// The sound libraries under SDL write their own complaints straight to stderr while they look
// for a device (eight lines from the ALSA library on a machine without a sound card). The
// warning the device logs itself says all of it, so stderr goes nowhere while it opens.
class QuietStderr {
  public:
    // Text already buffered is flushed first so that it still reaches the real stderr. The
    // redirection holds for the whole process, other threads included, and is skipped if either
    // descriptor cannot be had.
    QuietStderr() {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && nowhere >= 0) {
            ::dup2(nowhere, STDERR_FILENO);
        }
        if (nowhere >= 0) {
            ::close(nowhere);
        }
    }
    ~QuietStderr() {
        // Flushes before the old descriptor returns, so complaints still in the buffer are dropped
        // too.
        std::fflush(stderr);
        if (saved_ >= 0) {
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_ = -1;
};

}  // namespace

void SdlAudioDevice::DeclareSettings() {
    Settings::Declare("audio.volume", 1.0, "master volume of the sound effects, 0 to 1");
    Settings::Declare("audio.mute", false, "silence every sound");
}

SdlAudioDevice::SdlAudioDevice() {
    DeclareSettings();
}

SdlAudioDevice::~SdlAudioDevice() {
    Close();
}

bool SdlAudioDevice::Open() {
    if (open_) {
        return true;
    }
    bool started = false;
    bool opened = false;
    {
        // The inner block ends the silence before the warnings below are logged.
        const QuietStderr quiet;
        started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        opened = started &&
                 Mix_OpenAudio(OUTPUT_RATE, AUDIO_S16SYS, OUTPUT_CHANNELS, CHUNK_SAMPLES) == 0;
    }
    if (!started) {
        Log::Warning("No sound: the audio output cannot start ({})", SDL_GetError());
        return false;
    }
    if (!opened) {
        Log::Warning("No sound: no audio device opens ({})", Mix_GetError());
        // Balances the successful SDL_InitSubSystem, so a later Open starts afresh.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // The device may run at other values than those asked for; ChunkFor converts to the ones read
    // back here.
    Mix_QuerySpec(&frequency_, &format_, &outputChannels_);
    allocatedChannels_ = Mix_AllocateChannels(FIRST_CHANNELS);
    open_ = true;
    AudioDevice::Install(this);
    Log::Info("Sound on: {} Hz, {} channels", frequency_, outputChannels_);
    return true;
}

void SdlAudioDevice::Close() {
    if (!open_) {
        return;
    }
    AudioDevice::Uninstall(this);
    // Channels read straight from the chunks' memory, so they are all stopped before any chunk is
    // freed.
    Mix_HaltChannel(-1);
    for (auto& [clip, chunk] : chunks_) {
        Mix_FreeChunk(chunk.chunk);
    }
    chunks_.clear();
    channelOfVoice_.clear();
    freeChannels_.clear();
    nextChannel_ = 0;
    allocatedChannels_ = 0;
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

float SdlAudioDevice::MasterGain() {
    if (Settings::GetBool("audio.mute")) {
        return 0.0f;
    }
    return std::clamp(Settings::GetFloat("audio.volume"), 0.0f, 1.0f);
}

// Converts a clip once from mono float samples to the device's format and keeps the result under
// the clip's address. Failures and empty clips return null and are not remembered, so the next
// Play tries again.
Mix_Chunk* SdlAudioDevice::ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
    if (auto it = chunks_.find(clip.get()); it != chunks_.end()) {
        return it->second.chunk;
    }
    if (clip->samples.empty()) {
        return nullptr;
    }
    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_F32SYS, 1, clip->sampleRate, format_,
                                                 static_cast<Uint8>(outputChannels_), frequency_);
    if (stream == nullptr) {
        Log::Warning("The sound '{}' cannot be converted ({})", clip->name, SDL_GetError());
        return nullptr;
    }
    Chunk entry;
    entry.clip = clip;
    const auto bytes = static_cast<int>(clip->samples.size() * sizeof(float));
    // The flush pushes out the samples that the converter holds back for resampling; without it
    // the end of the sound could be missing.
    if (SDL_AudioStreamPut(stream, clip->samples.data(), bytes) == 0 &&
        SDL_AudioStreamFlush(stream) == 0) {
        entry.bytes.resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream)));
        const int got =
            SDL_AudioStreamGet(stream, entry.bytes.data(), static_cast<int>(entry.bytes.size()));
        entry.bytes.resize(static_cast<size_t>(std::max(0, got)));
    }
    SDL_FreeAudioStream(stream);
    if (!entry.bytes.empty()) {
        entry.chunk =
            Mix_QuickLoad_RAW(entry.bytes.data(), static_cast<Uint32>(entry.bytes.size()));
    }
    if (entry.chunk == nullptr) {
        Log::Warning("The sound '{}' cannot be converted ({})", clip->name, SDL_GetError());
        return nullptr;
    }
    Mix_Chunk* chunk = entry.chunk;
    // Mix_QuickLoad_RAW keeps a pointer to the bytes and copies nothing. Moving the entry moves
    // the vector's buffer along unchanged, so the pointer holds, but the bytes must not be resized
    // from here on.
    chunks_.emplace(clip.get(), std::move(entry));
    return chunk;
}

// A voice keeps its channel until Stop. New voices take the channel freed last, or else the next
// unused number; with all 32 taken, the mixer grows to 64.
int SdlAudioDevice::ChannelFor(uint64_t voice) {
    if (auto it = channelOfVoice_.find(voice); it != channelOfVoice_.end()) {
        return it->second;
    }
    int channel = 0;
    if (!freeChannels_.empty()) {
        channel = freeChannels_.back();
        freeChannels_.pop_back();
    } else {
        if (nextChannel_ >= allocatedChannels_) {
            allocatedChannels_ =
                Mix_AllocateChannels(std::max(FIRST_CHANNELS, allocatedChannels_ * 2));
        }
        channel = nextChannel_++;
    }
    channelOfVoice_.emplace(voice, channel);
    return channel;
}

void SdlAudioDevice::Play(uint64_t voice, const std::shared_ptr<const AudioClip>& clip,
                          float volume, bool loop) {
    if (!open_ || !clip) {
        return;
    }
    Mix_Chunk* chunk = ChunkFor(clip);
    if (chunk == nullptr) {
        return;
    }
    const int channel = ChannelFor(voice);
    // A voice that plays again starts over on its own channel and does not overlap itself.
    Mix_HaltChannel(channel);
    const float gain = std::clamp(volume, 0.0f, 1.0f) * MasterGain();
    // The mixer's scale ends at 128: volume 0.5 with a master volume of 0.5 gives 0.25 * 128 = 32.
    // It is set before playing so that the first samples already have the right level.
    Mix_Volume(channel, static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        Log::Warning("The sound '{}' cannot play ({})", clip->name, Mix_GetError());
    }
}

void SdlAudioDevice::Stop(uint64_t voice) {
    auto it = channelOfVoice_.find(voice);
    if (!open_ || it == channelOfVoice_.end()) {
        return;
    }
    Mix_HaltChannel(it->second);
    // Only here does a channel become free again: a voice whose clip has run out still holds its
    // own.
    freeChannels_.push_back(it->second);
    channelOfVoice_.erase(it);
}

bool SdlAudioDevice::IsVoicePlaying(uint64_t voice) const {
    auto it = channelOfVoice_.find(voice);
    return open_ && it != channelOfVoice_.end() && Mix_Playing(it->second) != 0;
}

int SdlAudioDevice::VoiceVolume(uint64_t voice) const {
    auto it = channelOfVoice_.find(voice);
    if (!open_ || it == channelOfVoice_.end()) {
        return -1;
    }
    // A volume of -1 asks the mixer for the current value without changing it.
    return Mix_Volume(it->second, -1);
}

}  // namespace engine
