#include "data/ResetPlayerData.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>

namespace {

// Each with the ".tmp" a crash may have left and, where one is kept, the ".damaged" copy.
constexpr std::array<const char*, 4> PLAYER_FILES = {
    "data.dat",              // the save
    "prefs.json",            // the preference store
    "remote_config.json",    // the remote-configuration cache
    "ads_inhouse_data.dat",  // the cross-promotion campaign cache
};
constexpr std::array<const char*, 3> SUFFIXES = {"", ".tmp", ".damaged"};

std::vector<std::filesystem::path> Existing(const std::filesystem::path& dataDir) {
    std::vector<std::filesystem::path> found;
    for (const char* name : PLAYER_FILES) {
        for (const char* suffix : SUFFIXES) {
            const std::filesystem::path file = dataDir / fmt::format("{}{}", name, suffix);
            std::error_code error;
            if (std::filesystem::is_regular_file(file, error)) {
                found.push_back(file);
            }
        }
    }
    return found;
}

bool Confirmed(std::istream& in, std::ostream& out) {
    out << "Delete them? [y/N] " << std::flush;
    std::string answer;
    if (!std::getline(in, answer)) {
        out << '\n';
        return false;
    }
    std::transform(answer.begin(), answer.end(), answer.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return answer == "y" || answer == "yes";
}

}  // namespace

bool ResetPlayerData(const std::filesystem::path& dataDir, bool assumeYes, std::istream& in,
                     std::ostream& out) {
    const std::vector<std::filesystem::path> files = Existing(dataDir);
    if (files.empty()) {
        out << "No player data in " << dataDir.string() << "\n";
        return true;
    }
    out << "This deletes the player's progress in " << dataDir.string() << ":\n";
    for (const std::filesystem::path& file : files) {
        out << "  " << file.filename().string() << "\n";
    }
    if (!assumeYes && !Confirmed(in, out)) {
        out << "Nothing was deleted.\n";
        return false;
    }
    for (const std::filesystem::path& file : files) {
        std::error_code error;
        if (!std::filesystem::remove(file, error) && error) {
            throw std::runtime_error(
                fmt::format("{}: cannot delete it: {}", file.string(), error.message()));
        }
    }
    out << "Deleted " << files.size() << (files.size() == 1 ? " file.\n" : " files.\n");
    return true;
}
