#pragma once
// What a character is doing, which decides what it may do next.

#include <cstdint>

enum class CharacterState : int32_t { Normal = 0, Slide = 1, Stun = 2, Killed = 3 };

const char* EnumName(CharacterState state);
