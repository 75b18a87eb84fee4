#pragma once
// Files no game ever wrote, put where the game looks for its own: for the tests that check
// the game neither stalls, crashes nor loses anything on them. Each is made in an instant
// (the large one is sparse).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace iotest {

enum class Hostile { Directory, LinkOutside, LinkToDevZero, DanglingLink, Fifo, Unreadable, Huge };

struct HostileCase {
    const char* name;
    Hostile kind;
};

inline const std::vector<HostileCase>& HostileCases() {
    static const std::vector<HostileCase> cases = {
        {"Directory", Hostile::Directory},
        {"LinkToAFileOutside", Hostile::LinkOutside},
        {"LinkToDevZero", Hostile::LinkToDevZero},
        {"DanglingLink", Hostile::DanglingLink},
        {"Fifo", Hostile::Fifo},
        {"Unreadable", Hostile::Unreadable},
        {"HundredMegabytesOfGarbage", Hostile::Huge},
    };
    return cases;
}

// Root reads a file whatever its mode says: an unreadable file cannot be made for it.
inline bool CanMakeUnreadable() {
    return ::geteuid() != 0;
}

// Puts a `kind` at `path`; a link points at `outside`, which the caller made.
inline void Plant(Hostile kind, const std::filesystem::path& path,
                  const std::filesystem::path& outside) {
    namespace fs = std::filesystem;
    switch (kind) {
        case Hostile::Directory:
            fs::create_directory(path);
            std::ofstream(path / "inside") << "a file in the way";
            return;
        case Hostile::LinkOutside:
            fs::create_symlink(outside, path);
            return;
        case Hostile::LinkToDevZero:
            fs::create_symlink("/dev/zero", path);
            return;
        case Hostile::DanglingLink:
            fs::create_symlink(path.parent_path() / "nothing-here", path);
            return;
        case Hostile::Fifo:
            if (::mkfifo(path.c_str(), 0600) != 0) {
                throw std::runtime_error("cannot make a FIFO at " + path.string());
            }
            return;
        case Hostile::Unreadable:
            std::ofstream(path) << "progress that must survive";
            fs::permissions(path, fs::perms::none);
            return;
        case Hostile::Huge: {
            std::ofstream(path) << "\x01garbage\xFF";
            fs::resize_file(path, std::uintmax_t{100} << 20);
            return;
        }
    }
}

}  // namespace iotest
