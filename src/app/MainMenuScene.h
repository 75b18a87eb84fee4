#pragma once
// The "MainMenu" scene: the player's home between matches. The builder places the main camera
// over the spot where the menu's character stands, a soft light on the floor around that spot,
// the sound table and the menu itself (screens/menu/MenuCanvas.h).

namespace app {

void BuildMainMenuScene();

}  // namespace app
