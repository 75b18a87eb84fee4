#pragma once
// The game's sound effects, synthesised once per run: a short, distinct sound for every
// AudioType (None is a moment of silence, for an item template that names no sound).

#include <memory>

#include "engine/audio/AudioClip.h"
#include "match/sound/AudioType.h"

std::shared_ptr<const engine::AudioClip> GameSoundClip(AudioType type);
