#pragma once
// Whole-file writes that a crash cannot tear, and reads that a hostile file cannot stall.
//
// A write puts the bytes in a temporary beside the target ("<name>.tmp"), flushes them to the
// disk and then renames the temporary over the target: at any moment the target holds either
// the old or the new content. The temporary is created afresh for every write and never
// through a link: whatever a crash (or anyone else) left under its name is removed first (a
// link is removed, never what it points to), then the name is created exclusively. The target
// itself is replaced by the rename, so a link planted there is replaced, not written through.
//
// A read takes only regular files, up to a size the caller gives for that kind of file, and
// never waits: a FIFO, a directory or a device under the name is refused at once. Files in the
// data directory are never links, so by default a link is refused as well; files the game
// ships and files named on the command line may be links (a build tree or a packager may make
// them so) and are read with Links::Follow.
// Used by the preference store, the save, the caches and every other file the game keeps.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

enum class Links { Refuse, Follow };

class AtomicFile {
  public:
    // More than any file the game keeps in its data directory.
    static constexpr std::size_t DEFAULT_MAX_BYTES = std::size_t{4} << 20;

    // Replaces the content of `path` (its directory must exist). Throws std::system_error with
    // the path and the system's reason when any step fails; the target is then unchanged, but
    // for a failed sync of the directory, which comes after the new content is in place.
    static void Write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
    static void Write(const std::filesystem::path& path, std::string_view bytes);
    // The same for a file that must not exist yet: when `path` exists the write fails with
    // the error code EEXIST and the file there is left alone.
    static void WriteNew(const std::filesystem::path& path, std::string_view bytes);

    // The whole content of `path`, or none when there is no such file. Anything else that
    // stops the read throws with the path and the reason: std::runtime_error for a file that
    // is not one to read (not a regular file, a link where links are refused, more than
    // `maxBytes`), std::system_error for what the system refuses (no permission, ...).
    static std::optional<std::string> ReadAll(const std::filesystem::path& path,
                                              std::size_t maxBytes = DEFAULT_MAX_BYTES,
                                              Links links = Links::Refuse);

    // Renames `from` to `to` only where no file is: when `to` exists it fails with the error
    // code EEXIST and both are left as they are. Needs no read access to the file.
    static void RenameNew(const std::filesystem::path& from, const std::filesystem::path& to);

    // The path of the temporary that a write of `path` goes through.
    static std::filesystem::path TemporaryOf(const std::filesystem::path& path);
};

}  // namespace engine
