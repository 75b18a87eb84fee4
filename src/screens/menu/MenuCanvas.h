#pragma once
// The main menu as the "MainMenu" scene places it, for a phone held upright: the name field
// at the top left and the coin counter at the top right, with the icon of another of the
// studio's games under it when one is cached (`PromoIcon`); the character in the upper half;
// under it a card with the current map's picture, the level and the dots towards the next
// one; the two shop buttons; and the big, gently breathing play button at the bottom, under
// the thumb. Flying coins have a canvas of their own over every panel.
//
// The scene around it brings the main camera (with its CameraController) at the menu's
// posCamZoomIn, the sound table and the floor the character stands on.

#include "engine/core/Vector3.h"

class GameMenuUI;

// Where the menu's character stands, and how much larger than in a match it is shown.
inline constexpr engine::Vector3 MENU_MODEL_SPOT{0.0f, 0.0f, 0.0f};
inline constexpr float MENU_MODEL_SIZE = 1.8f;

GameMenuUI* BuildMainMenu();
