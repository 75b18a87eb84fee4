// What the loader maps before the game's first line runs: the libraries named in the program's
// dynamic section. The window, text, picture, sound, HTTP and cryptography libraries (and the
// hundred they bring) must not be among them: a headless match never calls them, and the game
// opens them itself when it first does.

#include <elf.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Reads pieces of a file at given places: the headers and the dynamic section are all that is
// needed of a program of many megabytes.
class ElfFile {
  public:
    explicit ElfFile(const std::string& path) : in_(path, std::ios::binary), path_(path) {
        if (!in_) {
            throw std::runtime_error("cannot open " + path);
        }
    }

    template <class T>
    T At(std::uint64_t offset) {
        T value;
        in_.seekg(static_cast<std::streamoff>(offset));
        if (!in_.read(reinterpret_cast<char*>(&value), sizeof(T))) {
            throw std::runtime_error(path_ + " ends inside its headers");
        }
        return value;
    }

    std::string TextAt(std::uint64_t offset) {
        std::string text;
        in_.seekg(static_cast<std::streamoff>(offset));
        if (!std::getline(in_, text, '\0')) {
            throw std::runtime_error(path_ + " ends inside a library's name");
        }
        return text;
    }

  private:
    std::ifstream in_;
    std::string path_;
};

// The DT_NEEDED names of a 64-bit ELF file, in their order.
std::vector<std::string> NeededLibraries(const std::string& path) {
    ElfFile file(path);
    const auto header = file.At<Elf64_Ehdr>(0);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64) {
        throw std::runtime_error(path + " is not a 64-bit ELF file");
    }
    const auto section = [&](std::uint64_t index) {
        return file.At<Elf64_Shdr>(header.e_shoff + index * header.e_shentsize);
    };
    std::vector<std::string> needed;
    for (std::uint64_t i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr dynamic = section(i);
        if (dynamic.sh_type != SHT_DYNAMIC) {
            continue;
        }
        const Elf64_Shdr strings = section(dynamic.sh_link);
        for (std::uint64_t at = 0; at + sizeof(Elf64_Dyn) <= dynamic.sh_size;
             at += sizeof(Elf64_Dyn)) {
            const auto entry = file.At<Elf64_Dyn>(dynamic.sh_offset + at);
            if (entry.d_tag == DT_NEEDED) {
                needed.push_back(file.TextAt(strings.sh_offset + entry.d_un.d_val));
            }
        }
    }
    return needed;
}

bool Contains(const std::vector<std::string>& libraries, const std::string& prefix) {
    for (const std::string& library : libraries) {
        if (library.starts_with(prefix)) {
            return true;
        }
    }
    return false;
}

TEST(StartLibrariesTest, TheReaderFindsWhatTheVideoModuleIsLinkedWith) {
    const std::vector<std::string> needed = NeededLibraries(VIDEO_MODULE);
    EXPECT_TRUE(Contains(needed, "libavcodec.so.")) << ::testing::PrintToString(needed);
    EXPECT_TRUE(Contains(needed, "libc.so.6")) << ::testing::PrintToString(needed);
}

TEST(StartLibrariesTest, TheGameNeedsNoneOfTheLibrariesItOpensOnFirstUse) {
    const std::vector<std::string> needed = NeededLibraries(SA_PROGRAM);
    ASSERT_TRUE(Contains(needed, "libc.so.6")) << ::testing::PrintToString(needed);
    // libSDL2 covers SDL2 and its text, picture and sound libraries.
    for (const char* opened : {"libSDL2", "libcurl", "libcrypto."}) {
        EXPECT_FALSE(Contains(needed, opened))
            << opened << " is mapped at every start: " << ::testing::PrintToString(needed);
    }
}

}  // namespace
