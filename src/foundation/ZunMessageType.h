#pragma once
// What can happen in the game that other components want to hear about, and the payload kinds
// that travel with it. The values are fixed: scene settings name types by number.

#include <cstdint>

enum class ZunMessageType : int32_t {
    OnGameStart = 0,
    OnGameEnd = 1,
    OnCountDown = 2,
    OnTakeItem = 3,
    OnEndWeaponDuration = 4,
    OnCharacterKilled = 5,
    OnChangeSkin = 6,
    OnDataChange = 7,
    OnCompleteSpawnCharacter = 8,
    OnSpawnItemOnGround = 9,
    OnPlayerRevive = 10,
};

// The payload of OnDataChange: whether coins were added or spent.
enum class DataChangeType : int32_t { increase = 0, reduce = 1 };

// Names as the trace and the log print them; "?" for a value outside the enumeration.
const char* EnumName(ZunMessageType type);
const char* EnumName(DataChangeType type);
