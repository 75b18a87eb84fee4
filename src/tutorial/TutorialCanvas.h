#pragma once
// The tutorial's lesson over its match: the safe-exercise set-up, the stages one at a time on
// a canvas of their own, the arrow over the knife and the finish button. Built into the
// "Tutorial" scene after its match controller; `boxSpawner` is the scene's knife spawner,
// which the lesson switches on when it asks for the knife (until then it stays off).
//
// The stages, in order:
//   Welcome   while the characters appear and count down; closes on OnGameStart
//   Run       drag to steer, "Next"; the match stops running on its own here
//   Slide     lift the finger to slide, "Next", which also drops the knife
//   Grab      run to the arrow and take the knife; closes on OnTakeItem (any pickup)
//   Target1.. one stage per target, each closing on OnCharacterKilled, or at once when its
//             target is already down
//   Done      "Finish": the tutorial is recorded and the main menu comes

namespace engine {
class GameObject;
class StateMachine;
}  // namespace engine

class GameManager;

engine::StateMachine* BuildTutorial(GameManager& match, engine::GameObject* boxSpawner);
