#pragma once
// A development scene for feeling and tuning the movement before the characters exist: the
// small test map, a plain navigation agent that follows the joystick (arrow keys or WASD on a
// desktop), and a few dummies that lifting the finger (Space) knocks back when they stand
// close, as a slide would.
//
//     slidearena --scene sandbox

namespace engine {
class World;
}

namespace app {

inline constexpr const char* SANDBOX_SCENE = "sandbox";

void RegisterSandboxScene(engine::World& world);

}  // namespace app
