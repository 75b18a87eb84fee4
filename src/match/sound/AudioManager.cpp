/*
 * Init turns the scene's list into a map keyed by type, and PlayerAudio looks the source up there,
 * so a play before Init finds nothing and throws.
 */
#include "match/sound/AudioManager.h"

#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/Trace.h"

void AudioManager::Init() {
    audioPlayerDict = {};
    for (const AudioPlayer& entry : audioPlayers) {
        // emplace never overwrites, so the first entry of a type keeps its place.
        if (!audioPlayerDict.emplace(entry.audioType, entry.audioSource).second) {
            throw std::runtime_error(
                fmt::format("AudioManager: AudioType {} is listed twice in "
                            "audioPlayers; the entries after it are left out",
                            EnumName(entry.audioType)));
        }
    }
}

void AudioManager::PlayerAudio(AudioType audioType, bool isLoop) {
    auto it = audioPlayerDict.find(audioType);
    if (it == audioPlayerDict.end()) {
        throw std::runtime_error(
            fmt::format("AudioManager: no sound source for AudioType {}", EnumName(audioType)));
    }
    // A source can be gone after the table was built, so this is told apart from a type never
    // listed.
    engine::AudioSource* source = it->second.get();
    if (source == nullptr) {
        throw std::runtime_error(fmt::format(
            "AudioManager: the sound source for AudioType {} is gone", EnumName(audioType)));
    }
    // Set on each play, so a looping call does not carry over to the next.
    source->loop = isLoop;
    source->Play();
    if (engine::Trace::Enabled()) {
        engine::Trace::Write("sound", {{"type", EnumName(audioType)}});
    }
}
