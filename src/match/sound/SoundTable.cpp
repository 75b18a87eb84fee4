/*
 * Describes the object that gives a scene its sounds: each type gets a child with a source, and
 * the list of them goes to the manager on the root.
 */
#include "match/sound/SoundTable.h"

#include "match/sound/AudioManager.h"
#include "match/sound/GameSounds.h"

namespace {

// Footsteps come many times a second; a softer step keeps them from covering everything else.
constexpr float STEP_VOLUME = 0.6f;

void BuildSoundTable(engine::GameObject& root) {
    std::vector<AudioPlayer> players;
    // Counting from 0 works because the enumeration has no gaps. None is included, so playing it
    // finds a silent clip instead of throwing.
    for (int i = 0; i < AUDIO_TYPE_COUNT; ++i) {
        const auto type = static_cast<AudioType>(i);
        engine::GameObject* child = engine::GameObject::Create(EnumName(type), &root);
        auto* source = child->AddComponent<engine::AudioSource>();
        source->clip = GameSoundClip(type);
        source->volume = type == AudioType::Step ? STEP_VOLUME : 1.0f;
        players.push_back({type, source});
    }
    root.AddComponent<AudioManager>()->audioPlayers = std::move(players);
}

}  // namespace

const engine::Template& SoundTableTemplate() {
    static const engine::Template TABLE{"AudioManager", BuildSoundTable};
    return TABLE;
}
