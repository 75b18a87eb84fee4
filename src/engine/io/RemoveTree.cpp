#include "engine/io/RemoveTree.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace engine {
namespace {

// A listing names each entry's kind, so unlike std::filesystem::remove_all nothing is looked
// up again before it goes: those lookups were a tenth of the simulator's own time.
bool RemoveIn(int parent, const char* name) {
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            return true;
        }
        // Not a folder (a link to one, say): the entry itself goes.
        return (errno == ENOTDIR || errno == ELOOP) && ::unlinkat(parent, name, 0) == 0;
    }
    DIR* listing = ::fdopendir(fd);
    if (listing == nullptr) {
        ::close(fd);
        return false;
    }
    bool removed = true;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view entryName = entry->d_name;
        if (entryName == "." || entryName == "..") {
            continue;
        }
        bool folder = entry->d_type == DT_DIR;
        if (!folder && ::unlinkat(fd, entry->d_name, 0) != 0) {
            // A file system that does not name kinds in its listings says so here.
            folder = errno == EISDIR;
            removed = removed && folder;
        }
        if (folder) {
            removed = RemoveIn(fd, entry->d_name) && removed;
        }
    }
    ::closedir(listing);
    return ::unlinkat(parent, name, AT_REMOVEDIR) == 0 && removed;
}

}  // namespace

bool RemoveTree(const std::filesystem::path& folder) {
    return RemoveIn(AT_FDCWD, folder.c_str());
}

}  // namespace engine
