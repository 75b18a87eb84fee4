#pragma once
// What the autopilot does with the joystick in play, worked out from what a player sees of
// the arena: where everyone stands, who holds a weapon or a shield, which way the own
// character faces, whether its slide has recharged (the bar over its head) and where items
// lie. No dice in here: the pilot passes in its roaming point and a small wobble of its own.
//
//   armed            run down the nearest fighter a weapon can kill
//   unarmed, danger  run away from an armed fighter that comes close
//   unarmed          fetch the nearest item; with none, go for the nearest fighter
//   in reach         lift the finger (slide) when a fighter that a slide can knock over is
//                    close ahead, unless running away

#include <vector>

#include "engine/core/Vector3.h"

struct SeenFighter {
    engine::Vector3 position;
    bool armed = false;
    bool shielded = false;
};

struct ArenaView {
    engine::Vector3 position;
    engine::Vector3 facing;  // the character's forward on the floor
    bool armed = false;
    bool shielded = false;
    bool canSlide = false;
    std::vector<SeenFighter> others;
    std::vector<engine::Vector3> items;
};

enum class PlayAim { Prey, Flee, Item, Roam };

struct PlayMove {
    // The joystick's axes: right and up (north on the map) positive, length 1 or 0.
    engine::Vector2 axes;
    bool slide = false;
    PlayAim aim = PlayAim::Roam;
};

// An armed fighter this close is run from.
inline constexpr float FLEE_RADIUS = 7.0f;
// A slide covers about six units; a fighter within this, and this close to straight ahead
// (degrees either side), is slid at.
inline constexpr float SLIDE_REACH = 5.5f;
inline constexpr float SLIDE_AIM_DEGREES = 20.0f;

// `roamPoint` is where to go when nothing else calls; `wobbleRadians` turns the chosen course
// a little, as a thumb is never exact.
PlayMove DecidePlayMove(const ArenaView& view, engine::Vector3 roamPoint, float wobbleRadians);
