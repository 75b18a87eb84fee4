#pragma once
// The resources packaged with the game under its assets folder: text resources by name
// ("level_data", "names_random", "build_version") and the paths of other assets (maps).
// Names can come from data files, so a name that could reach outside the assets folder (an
// absolute path, a ".." part, a backslash) is refused.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Resources {
  public:
    // Where the assets are; an empty path goes back to the folder the build was made with.
    static void SetRoot(const std::filesystem::path& root);
    static std::filesystem::path Root();

    // The text of "<root>/<name>.txt", else of "<root>/<name>.json", without a leading UTF-8
    // byte-order mark; none when neither exists or the name is refused (logged as a warning).
    // A file that exists but cannot be read, is not a regular file or is over a megabyte throws
    // std::runtime_error. The assets may be links (a build tree or a package may make them so).
    static std::optional<std::string> LoadText(std::string_view name);

    // "<root>/<relative>" for other assets, e.g. PathOf("maps/3.json"). A refused name throws
    // std::runtime_error saying why.
    static std::filesystem::path PathOf(std::string_view relative);
};

}  // namespace engine
