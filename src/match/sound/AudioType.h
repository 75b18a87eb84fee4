#pragma once
// The game's sound effects. The values are fixed: scenes and item templates name sounds by
// number.

#include <cstdint>

enum class AudioType : int32_t {
    None = 0,
    Reward = 1,
    Click = 2,
    KickHit = 3,
    Slide = 4,
    StartGame = 5,
    Win = 6,
    Lose = 7,
    CreatePlayer = 8,
    Step = 9,
    SpeedUp = 10,
    ChainSaw = 11,
    GunShot = 12,
    GunReload = 13,
    GetSword = 14,
    GetShield = 15,
    GetItemOther = 16,
    Death = 17,
    GetFlameThrower = 18,
    JetPack = 19,
    SwordSlash = 20,
    CountDown = 21,
    Down = 22,
    Up = 23,
};

inline constexpr int AUDIO_TYPE_COUNT = 24;

// Names as the trace and the log print them; "?" for a value outside the enumeration.
const char* EnumName(AudioType type);
