#pragma once
// Every sound effect of the game goes through here: a table from AudioType to the one sound
// source that plays it, set up in the scene. Each type has exactly one source, so asking for
// a type that is still sounding restarts it rather than doubling it; different types sound
// together. One per scene that plays sounds (SoundTable.h builds the standard one). Every
// play writes a "sound" line to the trace, with or without an audio device.

#include <map>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Singleton.h"
#include "match/sound/AudioType.h"

// One entry of the sound table.
struct AudioPlayer {
    AudioType audioType = AudioType::None;
    engine::Ref<engine::AudioSource> audioSource;
};

class AudioManager : public engine::Singleton<AudioManager> {
  public:
    AudioManager() : Singleton(false) {}

    // The sound table as the scene sets it, read once when the manager registers.
    std::vector<AudioPlayer> audioPlayers;
    // Built from `audioPlayers`; a type listed twice stops the build at its second entry.
    std::map<AudioType, engine::Ref<engine::AudioSource>> audioPlayerDict;

    // Plays the sound of `audioType` from its start. A type without an entry is a fault in the
    // scene's table: std::runtime_error, to the caller.
    void PlayerAudio(AudioType audioType, bool isLoop);

  protected:
    void Init() override;
};
