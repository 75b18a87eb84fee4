#pragma once
// One row of a supply box's item table: a kind, and what the box leaves on the floor for it.

#include "engine/core/World.h"
#include "match/items/ItemType.h"

struct Item {
    ItemType itemType = ItemType::Camera;
    // Builds the ItemOnGround of that kind.
    engine::Template itemTemplate;
};
