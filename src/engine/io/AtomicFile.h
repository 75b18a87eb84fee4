#pragma once
// Whole-file writes that a crash cannot tear: the bytes go to a temporary file beside the
// target ("<name>.tmp"), are flushed to the disk, and the temporary is then renamed over the
// target. At any moment the target holds either the old or the new content. A temporary left
// by a crash is never read and is overwritten by the next write of the same file.
// Used by the preference store and everything else the game keeps in its data directory.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

class AtomicFile {
  public:
    // Replaces the content of `path` (its directory must exist). Throws std::runtime_error
    // with the path and the system's reason when any step fails; the target is then unchanged.
    static void Write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
    static void Write(const std::filesystem::path& path, std::string_view bytes);

    // The whole content of `path`, or none when there is no such file. Other failures
    // (no permission, a directory in the way) throw std::runtime_error with path and reason.
    static std::optional<std::string> ReadAll(const std::filesystem::path& path);

    // The path of the temporary that a write of `path` goes through.
    static std::filesystem::path TemporaryOf(const std::filesystem::path& path);

    // Test seam: the next Write stops after `bytes` bytes of its temporary and throws, the way
    // a crash would leave things (the partial temporary stays on disk, the target untouched).
    static void CrashNextWriteAfter(std::size_t bytes);
};

}  // namespace engine
