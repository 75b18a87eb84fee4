/*
 * Turns an AudioType into its printed name through a table indexed by the enumeration's value.
 */
#include "match/sound/AudioType.h"

#include <array>
#include <cstddef>

const char* EnumName(AudioType type) {
    // The order must follow the enumeration's values. A name too many does not compile, but one
    // too few leaves a null pointer at the end.
    static constexpr std::array<const char*, AUDIO_TYPE_COUNT> NAMES = {
        "None",
        "Reward",
        "Click",
        "KickHit",
        "Slide",
        "StartGame",
        "Win",
        "Lose",
        "CreatePlayer",
        "Step",
        "SpeedUp",
        "ChainSaw",
        "GunShot",
        "GunReload",
        "GetSword",
        "GetShield",
        "GetItemOther",
        "Death",
        "GetFlameThrower",
        "JetPack",
        "SwordSlash",
        "CountDown",
        "Down",
        "Up",
    };
    const auto index = static_cast<int32_t>(type);
    return index >= 0 && index < AUDIO_TYPE_COUNT ? NAMES[static_cast<std::size_t>(index)] : "?";
}
