#pragma once
// The match scenes: every arena ("1" to "15") and the tutorial's ("Tutorial") is played the
// same way. The builder makes the map's arena, its zones, the main camera, the match overlay,
// the revive offer, the result screen, the rating question, the joystick, the sound table and
// the match controller with every setting, and the tutorial's box spawner where the map has
// one; the tutorial's arena also gets its lesson, the cards that walk a new player through.

#include <string>

namespace app {

void BuildMatchScene(const std::string& mapName);

}  // namespace app
