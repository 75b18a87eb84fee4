#pragma once
// The match's supply box and what it leaves on the floor: a wooden crate under a parachute,
// with its shadow and its opening, carrying one item of any of the eight kinds. The match
// controller and the tutorial's spawner drop boxes from it; characters read its item table.

#include "engine/core/World.h"
#include "match/drops/BoxAir.h"
#include "match/items/ItemType.h"

SupplyBoxTemplate MakeSupplyBoxTemplate();

// An item of that kind lying on the floor: its picture in a glowing badge, the trigger a
// character walks into to take it, and what the character then carries (CarriedItemTemplate).
engine::Template MakeItemOnGroundTemplate(ItemType itemType);
