#pragma once
// Utils: stateless helpers shared across the game. The save file's character scramble, the split
// of the match clock into minutes and seconds, and a few time, text and material helpers.
// Callers: the save data (XOROperator) and the match HUD (GetMinutes, GetSeconds); the rest are
// offered for tools and future screens.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Material.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/Vector3.h"
#include "foundation/Utf16.h"

class Utils {
  public:
    Utils() = delete;

    // result[i] = input[i] XOR key[i mod key length] on UTF-16 code units, so applying it twice
    // gives the input back. Nothing is skipped: a code unit equal to the key's becomes 0x0000.
    // Pass std::nullopt for a missing input (the save data reads one that may be absent); a
    // missing input or an empty key throws std::invalid_argument.
    static Utf16String XOROperator(std::optional<std::u16string_view> input,
                                   std::u16string_view key);

    // Clock splits in 32-bit float arithmetic, truncating toward zero; negative times keep their
    // sign. Where the truncated value does not fit an int (or is NaN) it becomes INT_MIN, and
    // GetMinutes / GetHoursInDay then take the remainder of that (INT_MIN % 60 == -8).
    static int GetMinutes(float totalSeconds);     // (t / 60) % 60: 3725 gives 2
    static int GetSeconds(float totalSeconds);     // fmod(t, 60): 3725 gives 5
    static int GetDays(float totalSeconds);        // t / 86400
    static int GetHoursInDay(float totalSeconds);  // (t / 3600) % 24
    static int GetHours(float totalSeconds);       // t / 3600

    // A random point on the floor of one of the areas: an area drawn uniformly, then x and z
    // uniformly within its world box (both ends included); y is always 0. Throws
    // std::invalid_argument for an empty list.
    static engine::Vector3 GetRandomPosOnMeshArray(
        const std::vector<engine::MeshRenderer*>& meshRenderers);

    // "1:15:00" beyond an hour either way, else "05:00". The hour field has at least one digit,
    // the others at least two after any minus sign: -75 gives "-1:-15:00".
    static std::string FormatTime(int minutes);
    // Same layout for seconds: 3675 gives "1:01:15", 75 gives "01:15", -75 gives "-01:-15".
    static std::string FormatTimeSecond(int seconds);

    // Seconds (with fraction) since 2000-01-01 00:00:00 UTC, not since 1970.
    static double ConvertToUnixTime(std::chrono::system_clock::time_point time);
    // The inverse, to the nearest clock tick; throws std::out_of_range for NaN or a time the
    // system clock cannot hold.
    static std::chrono::system_clock::time_point ConvertFromUnixTime(double seconds);

    // SHA-256 of the UTF-8 bytes, as 64 lower-case hexadecimal digits.
    static std::string GenerateSHA256NonceFromRawNonce(std::string_view rawNonce);
    // `length` characters of "0-9A-Za-z-._" without 'W', from a cryptographically secure source.
    // Throws std::invalid_argument for length <= 0 and std::runtime_error if the source fails.
    static std::string GenerateRandomString(int length);

    // A copy of the material that can be changed without touching the shared one. Throws
    // std::invalid_argument for a null material.
    static engine::MaterialPtr CreateMaterialInstance(const engine::MaterialPtr& material);
};
