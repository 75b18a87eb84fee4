#pragma once
// What a supply box can carry. Power-ups are 0 to 3, weapons are multiples of 100; the values
// are fixed, since templates and the bus name items by number.

#include <cstdint>

enum class ItemType : int32_t {
    Camera = 0,
    Jetpack = 1,
    Shield = 2,
    Speed = 3,
    Chainsaw = 100,
    FlameThrower = 200,
    Knife = 300,
    Shotgun = 400,
};

// Every kind, power-ups first, in the order of their values.
inline constexpr ItemType ALL_ITEM_TYPES[] = {
    ItemType::Camera,   ItemType::Jetpack,      ItemType::Shield, ItemType::Speed,
    ItemType::Chainsaw, ItemType::FlameThrower, ItemType::Knife,  ItemType::Shotgun,
};

// Names as the trace and the log print them; "?" for a value outside the enumeration.
const char* EnumName(ItemType type);
