#include "engine/io/DataDirectory.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include <fmt/format.h>

namespace engine {
namespace {

constexpr const char* GAME_FOLDER = "slidearena";

std::filesystem::path& Override() {
    static std::filesystem::path path;
    return path;
}

std::filesystem::path FromEnvironment() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The base-directory rules say a relative value is to be ignored, like an empty one.
    if (xdg != nullptr && std::filesystem::path(xdg).is_absolute()) {
        return std::filesystem::path(xdg) / GAME_FOLDER;
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') {
        throw std::runtime_error(
            "cannot find the data directory: neither XDG_DATA_HOME nor HOME is set (use "
            "--data-dir)");
    }
    return std::filesystem::path(home) / ".local" / "share" / GAME_FOLDER;
}

[[noreturn]] void CannotCreate(const std::filesystem::path& dir, std::string_view reason) {
    throw std::runtime_error(
        fmt::format("{}: cannot create the data directory: {}", dir.string(), reason));
}

}  // namespace

void DataDirectory::Set(const std::filesystem::path& path) {
    // Absolute now, so that the directory stays the same whatever the process does later.
    Override() = path.empty() ? path : std::filesystem::absolute(path).lexically_normal();
}

std::filesystem::path DataDirectory::Get() {
    const std::filesystem::path& set = Override();
    return set.empty() ? FromEnvironment() : set;
}

std::filesystem::path DataDirectory::Ensure() {
    std::filesystem::path dir = Get();
    // Walk down from the root and make each missing level with mode 0700, as the base-directory
    // rules ask for directories a program creates there.
    std::filesystem::path level;
    for (const auto& part : dir) {
        level /= part;
        std::error_code error;
        const auto status = std::filesystem::status(level, error);
        if (std::filesystem::is_directory(status)) {
            continue;
        }
        if (std::filesystem::exists(status)) {
            CannotCreate(dir, fmt::format("{} is not a directory", level.string()));
        }
        if (::mkdir(level.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
            CannotCreate(dir, std::strerror(errno));
        }
    }
    return dir;
}

}  // namespace engine
