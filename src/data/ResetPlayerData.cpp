/*
 * Finds the player's files directly inside one directory, lists them, asks for consent and deletes
 * them. The list is built once and serves both the display and the deletion, so no name is deleted
 * that was not shown. Names are matched against a fixed set plus the temporary and kept-copy
 * endings, so other files stay.
 */
#include "data/ResetPlayerData.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <fmt/format.h>

namespace {

// Each with the ".tmp" a crash may have left and the copies kept aside when one could not be
// read or looked wrong (".damaged", ".damaged-2", ..., each with its own ".tmp").
constexpr std::array<const char*, 4> PLAYER_FILES = {
    "data.dat",              // the save
    "prefs.json",            // the preference store
    "remote_config.json",    // the remote-configuration cache
    "ads_inhouse_data.dat",  // the cross-promotion campaign cache
};

// Accepts ".damaged" and ".damaged-2"; refuses "", ".damaged-" and ".damaged-2x".
bool IsKeptCopySuffix(std::string_view rest) {
    constexpr std::string_view DAMAGED = ".damaged";
    if (!rest.starts_with(DAMAGED)) {
        return false;
    }
    rest.remove_prefix(DAMAGED.size());
    if (rest.empty()) {
        return true;
    }
    return rest.size() > 1 && rest.front() == '-' &&
           std::all_of(rest.begin() + 1, rest.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

bool IsPlayerFile(std::string_view name) {
    constexpr std::string_view TEMPORARY = ".tmp";
    // The ending comes off first, so "data.dat.damaged-2.tmp" is tested as "data.dat.damaged-2",
    // whose remainder ".damaged-2" passes. "data.dat.bak" does not match.
    if (name.ends_with(TEMPORARY)) {
        name.remove_suffix(TEMPORARY.size());
    }
    return std::any_of(PLAYER_FILES.begin(), PLAYER_FILES.end(), [name](std::string_view file) {
        return name.starts_with(file) &&
               (name.size() == file.size() || IsKeptCopySuffix(name.substr(file.size())));
    });
}

std::vector<std::filesystem::path> Existing(const std::filesystem::path& dataDir) {
    std::vector<std::filesystem::path> found;
    std::error_code error;
    // With the error code, a missing directory gives an empty range instead of an exception, and
    // the caller then reports that there is no player data.
    for (const auto& entry : std::filesystem::directory_iterator(dataDir, error)) {
        std::error_code ignored;
        if (!entry.is_directory(ignored) && IsPlayerFile(entry.path().filename().string())) {
            found.push_back(entry.path());
        }
    }
    // Directory order is unspecified; sorting makes the listing stable.
    std::sort(found.begin(), found.end());
    return found;
}

bool Confirmed(std::istream& in, std::ostream& out) {
    out << "Delete them? [y/N] " << std::flush;
    std::string answer;
    // End of input counts as no, so a run with closed input deletes nothing unless assumeYes is
    // set.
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
        // remove returns false without an error when the file is already gone, which is no
        // failure. A real error stops the loop, with the files before it already deleted.
        if (!std::filesystem::remove(file, error) && error) {
            throw std::runtime_error(
                fmt::format("{}: cannot delete it: {}", file.string(), error.message()));
        }
    }
    out << "Deleted " << files.size() << (files.size() == 1 ? " file.\n" : " files.\n");
    return true;
}
