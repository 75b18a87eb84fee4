#pragma once
// The `joystick` step of scripted input: holds the joystick's axes for a while as a finger
// would, then lifts the finger (which slides, as lifting it does in play).
//
//   {"at": 1.0, "do": "joystick", "x": 0.0, "y": 1.0, "for": 2.0}
//   {"at": 4.0, "do": "joystick", "x": -0.7, "y": 0.7, "for": 0.5, "name": "PlayerController"}
//
// The finger goes down where the named joystick rests and moves so that the axes read x and
// y (each −1..1); `for` seconds of real time later it is lifted where it is.

namespace engine {

// Adds the kind to the script format; call before a script is loaded.
void RegisterJoystickStep();

}  // namespace engine
