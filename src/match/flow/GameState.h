#pragma once
// Where a match stands. Characters do not move in Start and Pause; the player slides only in
// Play.

#include <cstdint>

enum class GameState : int32_t { Start = 0, Play = 1, Pause = 2, End = 3 };

const char* EnumName(GameState state);
