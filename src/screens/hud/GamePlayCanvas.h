#pragma once
// The match overlay as a match scene places it: its own canvas, laid out for a phone held
// upright. The clock and the head count sit in the top-left corner (the minimap has the
// top-right one), the hints and the countdown in the upper and middle screen, and the lower
// third stays clear for the thumb on the joystick.

class GamePlayUI;

GamePlayUI* BuildGamePlayCanvas();
