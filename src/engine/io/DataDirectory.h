#pragma once
// The game's persistent data directory: the save file, the preferences, the caches and the
// logs live here. `--data-dir` sets it; otherwise it follows the XDG base-directory rules.
// Asking for the path never touches the disk; only writers call Ensure(), so a run that stops
// at bad flags leaves nothing behind.

#include <filesystem>

namespace engine {

class DataDirectory {
  public:
    // Uses `path` from now on (made absolute against the current directory); an empty path
    // goes back to the default.
    static void Set(const std::filesystem::path& path);

    // The directory set, else $XDG_DATA_HOME/slidearena, else $HOME/.local/share/slidearena.
    // A relative or empty XDG_DATA_HOME does not count. Throws std::runtime_error when neither
    // a directory was set nor HOME is known.
    static std::filesystem::path Get();

    // Get(), created (with its missing parents, private to the user) when it does not exist
    // yet. Throws std::runtime_error naming the path when it cannot be created.
    static std::filesystem::path Ensure();
};

}  // namespace engine
