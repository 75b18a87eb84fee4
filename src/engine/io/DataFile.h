#pragma once
// The game's own files in the data directory (the save, the preferences, the caches, the
// device identifier and the reports), read and written so that a player's progress is never
// lost without a trace and a broken disk does not flood the log:
//
// - A file that cannot be read at all (no permission, not a regular file, a link, too large)
//   is moved aside under a new name before anything can be written under its own, which needs
//   no read access and keeps every byte. One error names it; the caller starts afresh.
// - A file that reads but does not load is moved aside the same way (PutAside); one that
//   loads with doubts is copied aside and stays in place (KeepCopy).
//   Aside means the first free name of "<name>.damaged", "<name>.damaged-2", "-3", ...
// - Writes go through AtomicFile. While the writes of a file keep failing, only the first
//   failure is an error in the log; the first write that works again says so once.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class DataFile {
  public:
    // The content of `file`, none when there is none or it could not be read (then it has
    // been moved aside and logged with `consequence`, as PutAside does). Throws
    // std::runtime_error when it can be neither read nor moved aside: the caller must then
    // leave the name alone for the rest of the run.
    static std::optional<std::string> Read(const std::filesystem::path& file, std::size_t maxBytes,
                                           std::string_view consequence);

    // `problem` (which names the file) and what became of it are logged as one error, in the
    // form "<problem>; <consequence>, the file is kept as <path>". Returns where it went; throws
    // std::runtime_error when it could not be moved.
    static std::filesystem::path PutAside(const std::filesystem::path& file,
                                          std::string_view problem, std::string_view consequence);
    // Writes `bytes` (the content of `file` as it was read) to a free name aside and logs
    // where; a failure to do so is logged too. Never throws.
    static void KeepCopy(const std::filesystem::path& file, std::string_view bytes);

    // Replaces the content of `file` through AtomicFile; false when that failed, after
    // logging as above.
    static bool Write(const std::filesystem::path& file, std::string_view bytes);

    // Appends `line` (ended with '\n') to a report of the data directory (analytics.jsonl,
    // attribution.jsonl) through an AppendFile kept open between lines; false when it failed,
    // after logging as writes are. Safe on any thread.
    static bool Append(const std::filesystem::path& file, std::string_view line);

    // The same reporting for writers of their own: `message` names the file and the reason.
    static void WriteFailed(const std::filesystem::path& file, std::string_view message);
    static void WriteWorked(const std::filesystem::path& file);

    // Forgets which files were failing and closes the reports (for tests, which start each
    // case afresh).
    static void ResetReports();
};

}  // namespace engine
