#include "ads/orbi/MediaName.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <string>

#include "engine/io/Utf8.h"

namespace {

// The files the game itself keeps in its data directory.
constexpr std::array<std::string_view, 8> OWN_FILES = {
    "data.dat",       "prefs.json",      "remote_config.json", "device_id", "ads_inhouse_data.dat",
    "slidearena.log", "analytics.jsonl", "attribution.jsonl"};

bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool EndsWith(std::string_view name, std::string_view suffix) {
    return name.size() >= suffix.size() &&
           SameLetters(name.substr(name.size() - suffix.size()), suffix);
}

bool HasControlCharacter(std::string_view name) {
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        if (byte < 0x20 || byte == 0x7F) {
            return true;
        }
        // U+0080 to U+009F, the second set of control codes, encoded as C2 80 to C2 9F.
        if (byte == 0xC2 && i + 1 < name.size() &&
            static_cast<unsigned char>(name[i + 1]) <= 0x9F) {
            return true;
        }
    }
    return false;
}

// Temporary copies of a write and the copies of a damaged file set aside.
bool IsWorkingCopy(std::string_view name) {
    if (EndsWith(name, ".tmp")) {
        return true;
    }
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find(".damaged") != std::string::npos;
}

}  // namespace

bool IsSafeMediaName(std::string_view name) {
    if (name.empty() || name.size() > NAME_MAX) {
        return false;
    }
    // Hidden names cover "." and ".." and keep clear of the game's own hidden working files.
    if (name.front() == '.') {
        return false;
    }
    if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) {
        return false;
    }
    if (!engine::IsValidUtf8(name) || HasControlCharacter(name)) {
        return false;
    }
    if (IsWorkingCopy(name)) {
        return false;
    }
    return std::none_of(OWN_FILES.begin(), OWN_FILES.end(),
                        [name](std::string_view own) { return SameLetters(name, own); });
}
