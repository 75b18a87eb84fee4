/*
 * Maps each character state to a string literal, which callers must not free.
 */
#include "match/character/CharacterState.h"

const char* EnumName(CharacterState state) {
    switch (state) {
        case CharacterState::Normal:
            return "Normal";
        case CharacterState::Slide:
            return "Slide";
        case CharacterState::Stun:
            return "Stun";
        case CharacterState::Killed:
            return "Killed";
    }
    // Reached only by a value outside 0 to 3, such as a cast integer.
    return "?";
}
