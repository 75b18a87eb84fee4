#pragma once
// The sound table every scene with sounds places: an "AudioManager" object holding the
// manager and, below it, one sound source per AudioType with the game's clip for it.
//
//   engine::Instantiate(SoundTableTemplate());

#include "engine/core/World.h"

const engine::Template& SoundTableTemplate();
