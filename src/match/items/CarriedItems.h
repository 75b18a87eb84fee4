#pragma once
// What a character carries when it takes an item, and the burst a kill leaves over the victim.
//
// A carried item hangs on the character's item holder, which lies pitched a quarter turn
// down (its local y runs backwards along the floor); each template turns itself back upright,
// so its own z is the carrier's facing, and sits forward along the holder's -y in the hands or
// backward on the back. A weapon's reach is its trigger volume, nothing more:
//
//     weapon         volume                               reach ahead of the carrier's centre
//     Knife          disc, radius 0.8, 0.7 ahead          0 to 1.5, and a little to each side
//     Chainsaw       box 2.4 wide, 1.2 deep, 0.7 ahead     0.1 to 1.3, a wide sweep
//     FlameThrower   box 1.2 wide, 2.4 deep, 1.6 ahead     0.4 to 2.8, a jet
//     Shotgun        box 0.8 wide, 3.2 deep, 2.0 ahead     0.4 to 3.6, a narrow line
//
// Each covers about the same floor (2.0 to 2.9 square units): the knife is short but bites
// all round its point, the chainsaw wide, the flame thrower and the shotgun long and narrow,
// so each asks for its own way of closing in. Nothing reaches behind the carrier. The jetpack
// has no volume: it lengthens slides and never kills.

#include "engine/core/World.h"
#include "match/items/ItemType.h"

// The carried template of an item kind: the four weapons and the jetpack. The camera, the
// shield and the speed boost act on the character itself and carry nothing (an empty
// template).
engine::Template CarriedItemTemplate(ItemType itemType);

// The coloured burst and flash over a fighter just killed; it removes itself once spent.
engine::Template KillEffectTemplate();
