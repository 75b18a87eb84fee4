#include "foundation/Utils.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/Random.h"

namespace {

using std::chrono::system_clock;

// The float-to-int conversion the clock helpers are defined by: toward zero, and INT_MIN for
// anything an int cannot hold, NaN included.
int TruncateToInt(float value) {
    if (!(value >= -2147483648.0f && value < 2147483648.0f)) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

// The "0" and "00" placeholders of the clock formats: at least `digits` digits, and a negative
// value puts its minus sign in front of the padding ("-05", not "-5").
std::string FormatAtLeastDigits(int value, int digits) {
    const unsigned magnitude =
        value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    return fmt::format("{}{:0{}}", value < 0 ? "-" : "", magnitude, digits);
}

std::string FormatClock(int hours, int minutes, int seconds) {
    return FormatAtLeastDigits(hours, 1) + ":" + FormatAtLeastDigits(minutes, 2) + ":" +
           FormatAtLeastDigits(seconds, 2);
}

std::string FormatClock(int minutes, int seconds) {
    return FormatAtLeastDigits(minutes, 2) + ":" + FormatAtLeastDigits(seconds, 2);
}

constexpr std::chrono::sys_seconds EPOCH_2000{
    std::chrono::sys_days{std::chrono::year{2000} / std::chrono::January / 1}};

constexpr std::string_view NONCE_ALPHABET =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVXYZabcdefghijklmnopqrstuvwxyz-._";
static_assert(NONCE_ALPHABET.size() == 64);

}  // namespace

Utf16String Utils::XOROperator(std::optional<std::u16string_view> input, std::u16string_view key) {
    if (!input) {
        throw std::invalid_argument("XOROperator: input is missing");
    }
    if (key.empty()) {
        throw std::invalid_argument("XOROperator: key is empty");
    }
    Utf16String result(input->size(), u'\0');
    for (std::size_t i = 0; i < input->size(); ++i) {
        result[i] = static_cast<char16_t>((*input)[i] ^ key[i % key.size()]);
    }
    return result;
}

int Utils::GetMinutes(float totalSeconds) {
    return TruncateToInt(totalSeconds / 60.0f) % 60;
}

int Utils::GetSeconds(float totalSeconds) {
    return TruncateToInt(std::fmod(totalSeconds, 60.0f));
}

int Utils::GetDays(float totalSeconds) {
    return TruncateToInt(totalSeconds / 86400.0f);
}

int Utils::GetHoursInDay(float totalSeconds) {
    return GetHours(totalSeconds) % 24;
}

int Utils::GetHours(float totalSeconds) {
    return TruncateToInt(totalSeconds / 3600.0f);
}

std::string Utils::FormatTime(int minutes) {
    if (minutes < -59 || minutes > 59) {
        return FormatClock(minutes / 60, minutes % 60, 0);
    }
    return FormatClock(minutes % 60, 0);
}

std::string Utils::FormatTimeSecond(int seconds) {
    const int hours = seconds / 3600;
    const int minutes = (seconds / 60) % 60;
    const int secs = seconds % 60;
    if (seconds < -3599 || seconds > 3599) {
        return FormatClock(hours, minutes, secs);
    }
    return FormatClock(minutes, secs);
}

double Utils::ConvertToUnixTime(system_clock::time_point time) {
    // Whole seconds and the fraction apart, so that no step can overflow the clock's tick count
    // and the whole part stays exact.
    const auto sinceClockEpoch = time.time_since_epoch();
    const auto whole = std::chrono::duration_cast<std::chrono::seconds>(sinceClockEpoch);
    const auto fraction = sinceClockEpoch - whole;
    const auto wholeSince2000 = whole - EPOCH_2000.time_since_epoch();
    return static_cast<double>(wholeSince2000.count()) +
           std::chrono::duration<double>(fraction).count();
}

system_clock::time_point Utils::ConvertFromUnixTime(double seconds) {
    using Ticks = system_clock::duration;
    const system_clock::time_point epoch{EPOCH_2000};
    const double ticks = std::chrono::duration<double>(seconds) / Ticks{1};
    // The lowest offset is the tick type's own minimum (the epoch lies after the clock's), the
    // highest what is left above the epoch. The upper test is strict: the bound rounds when it
    // becomes a double, and every double below it is a representable offset.
    const double lowest = static_cast<double>(Ticks::min().count());
    const double highest = static_cast<double>((system_clock::time_point::max() - epoch).count());
    if (!(ticks >= lowest && ticks < highest)) {
        throw std::out_of_range(
            fmt::format("ConvertFromUnixTime: {} seconds is outside the clock's range", seconds));
    }
    return epoch + Ticks{std::llround(ticks)};
}

std::string Utils::GenerateSHA256NonceFromRawNonce(std::string_view rawNonce) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int digestSize = 0;
    if (EVP_Digest(rawNonce.data(), rawNonce.size(), digest.data(), &digestSize, EVP_sha256(),
                   nullptr) != 1) {
        throw std::runtime_error("GenerateSHA256NonceFromRawNonce: SHA-256 digest failed");
    }
    std::string hex;
    hex.reserve(2 * digestSize);
    for (unsigned int i = 0; i < digestSize; ++i) {
        hex += fmt::format("{:02x}", digest[i]);
    }
    return hex;
}

std::string Utils::GenerateRandomString(int length) {
    if (length <= 0) {
        throw std::invalid_argument("Expected nonce to have positive length");
    }
    const auto wanted = static_cast<std::size_t>(length);
    std::string result;
    result.reserve(wanted);
    // Only bytes below 64 index the alphabet; the rest are thrown away rather than folded in, so
    // every character stays equally likely.
    std::array<unsigned char, 16> batch{};
    while (result.size() < wanted) {
        if (RAND_bytes(batch.data(), static_cast<int>(batch.size())) != 1) {
            throw std::runtime_error("GenerateRandomString: the secure random source failed");
        }
        for (const unsigned char byte : batch) {
            if (result.size() < wanted && byte < NONCE_ALPHABET.size()) {
                result.push_back(NONCE_ALPHABET[byte]);
            }
        }
    }
    return result;
}

engine::MaterialPtr Utils::CreateMaterialInstance(const engine::MaterialPtr& material) {
    if (!material) {
        throw std::invalid_argument("CreateMaterialInstance: material is null");
    }
    return std::make_shared<engine::Material>(*material);
}

engine::Vector3 Utils::GetRandomPosOnMeshArray(
    const std::vector<engine::MeshRenderer*>& meshRenderers) {
    if (meshRenderers.empty()) {
        throw std::invalid_argument("GetRandomPosOnMeshArray needs at least one area");
    }
    const int index = engine::Random::Range(0, static_cast<int>(meshRenderers.size()));
    const engine::Bounds box = meshRenderers[static_cast<size_t>(index)]->bounds();
    const float x = engine::Random::Range(box.min().x, box.max().x);
    const float z = engine::Random::Range(box.min().z, box.max().z);
    return {x, 0.0f, z};
}
