/*
 * Gives each match state a literal name; a value cast from outside the enumeration yields "?".
 */
#include "match/flow/GameState.h"

const char* EnumName(GameState state) {
    switch (state) {
        case GameState::Start:
            return "Start";
        case GameState::Play:
            return "Play";
        case GameState::Pause:
            return "Pause";
        case GameState::End:
            return "End";
    }
    return "?";
}
