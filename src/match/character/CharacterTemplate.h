#pragma once
// The character and hat templates of the catalogue: what the match makes for each skin and
// puts on each character's head.
//
// A character is one root object (physics body, solid collider, navigation agent and
// CharacterBase, every part wired) with its parts below it: the living body and its
// animation controller, the dead body, the item holder, the effects, the shadow, the ring and
// the pointer, the two bars, the name tag, the minimap marker. Its minimap camera template
// follows the player's character over the map.
//
// How it moves, tuned for a thumb on a phone screen:
//   agent       speed 5, acceleration 40 (full speed in an eighth of a second), turning
//               720 degrees a second (about-face in a quarter second), stopping distance 0:
//               the player's destination is never more than a step ahead, and bots must walk
//               onto items and opponents to take or hit them
//   body        mass 1 and drag 3.5: the stun's push of 5 carries a character about 1.5 units,
//               one and a half body widths, and dies out well within the 1.1 s it lies down
//   slide       2.5 times the running speed: a dash of about six body widths (twice that
//               with a jetpack) that stays inside the arena

#include "data/Skin.h"
#include "engine/core/World.h"

// The radius of a character's body, the same as the agents' the arenas' meshes are built for.
inline constexpr float CHARACTER_RADIUS = 0.5f;
inline constexpr float CHARACTER_HEIGHT = 2.0f;
inline constexpr float CHARACTER_MASS = 1.0f;
inline constexpr float CHARACTER_DRAG = 3.5f;
inline constexpr float CHARACTER_ACCELERATION = 40.0f;
inline constexpr float CHARACTER_TURNING_SPEED = 720.0f;
inline constexpr float CHARACTER_STOPPING_DISTANCE = 0.0f;
inline constexpr float CHARACTER_SLIDE_SPEED_MULTIPLIER = 2.5f;

// The character wearing `skin` (a skin of the catalogue).
engine::Template CharacterTemplate(const Skin& skin);
// The hat `hat` (a hat of the catalogue), to be made under a character's item holder.
engine::Template HatTemplate(const Skin& hat);
// The camera that draws the minimap around the player's character.
engine::Template MiniMapCameraTemplate();
