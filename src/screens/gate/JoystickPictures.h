#pragma once
// The joystick of the match as two canvas pictures, its base ring and its handle, so that
// their opacity is the game's to set (the joystick hider fades them in and out). Each picture
// is drawn where the joystick's base and handle are, with the picture's own colour; the
// joystick stops drawing itself.

namespace engine {
class VirtualJoystick;
}  // namespace engine

void AddJoystickPictures(engine::VirtualJoystick& joystick);
