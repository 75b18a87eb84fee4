/*
 * Maps each item kind to a string literal, so callers never free the result.
 */
#include "match/items/ItemType.h"

// Without a default label, compilers that check switches can report a kind added without a name.
const char* EnumName(ItemType type) {
    switch (type) {
        case ItemType::Camera:
            return "Camera";
        case ItemType::Jetpack:
            return "Jetpack";
        case ItemType::Shield:
            return "Shield";
        case ItemType::Speed:
            return "Speed";
        case ItemType::Chainsaw:
            return "Chainsaw";
        case ItemType::FlameThrower:
            return "FlameThrower";
        case ItemType::Knife:
            return "Knife";
        case ItemType::Shotgun:
            return "Shotgun";
    }
    return "?";
}
