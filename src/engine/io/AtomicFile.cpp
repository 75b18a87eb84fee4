#include "engine/io/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <system_error>

#include <fmt/format.h>

#include "engine/io/IoFaults.h"

namespace engine {
namespace {

[[noreturn]] void Fail(std::string_view what, const std::filesystem::path& path, int error) {
    throw std::system_error(error, std::generic_category(),
                            fmt::format("{}: {}", path.string(), what));
}

// Closes the descriptor on every way out of a scope.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return fd_; }
    // Closes now, so that a failing close (which can report a lost write) is seen.
    int Close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

  private:
    int fd_;
};

// Writes everything, going on after short writes and interrupted calls; returns errno or 0.
int WriteFully(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

// The errno of a step (0 when it went through), or the one of the fault a test put on it.
int Step(const std::filesystem::path& target, IoStep step, int error) {
    if (const std::optional<IoFault> fault = IoFaults::Check(target, step)) {
        return fault->error;
    }
    return error;
}

int ErrorOf(int result) {
    return result == 0 ? 0 : errno;
}

// The messages name the file written: that is the one whose new content may not last.
void SyncDirectory(const std::filesystem::path& target) {
    const std::filesystem::path dir =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    Descriptor fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() < 0) {
        Fail(fmt::format("cannot open its directory {}", dir.string()), target, errno);
    }
    // Some file systems cannot sync a directory; the rename is as durable as they allow then.
    const int error = Step(target, IoStep::SyncDirectory, ErrorOf(::fsync(fd.Get())));
    if (error != 0 && error != EINVAL) {
        Fail(fmt::format("replaced, but cannot sync its directory {}", dir.string()), target,
             error);
    }
}

// Puts `temporary` in place of `path`; without `replace`, only where no file is.
int Install(const std::filesystem::path& temporary, const std::filesystem::path& path,
            bool replace) {
    if (replace) {
        return ::rename(temporary.c_str(), path.c_str()) == 0 ? 0 : errno;
    }
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    // A file system without the exclusive rename still refuses to link over a name.
    if (::link(temporary.c_str(), path.c_str()) != 0) {
        return errno;
    }
    ::unlink(temporary.c_str());
    return 0;
}

void WriteThrough(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                  bool replace) {
    const std::filesystem::path temporary = AtomicFile::TemporaryOf(path);
    // Whatever is under the temporary's name is not ours to write into: a crash's leftover, or
    // a link that would make us write wherever it points.
    if (::unlink(temporary.c_str()) != 0 && errno != ENOENT) {
        Fail("cannot remove the old temporary", temporary, errno);
    }
    Descriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                         S_IRUSR | S_IWUSR));
    if (const int error = Step(path, IoStep::Open, fd.Get() < 0 ? errno : 0); error != 0) {
        if (fd.Get() >= 0) {
            ::unlink(temporary.c_str());
        }
        Fail("cannot create", temporary, error);
    }

    // From here on a failure removes the temporary: the target was not touched.
    const auto failAndRemove = [&](std::string_view what, int error) {
        ::unlink(temporary.c_str());
        Fail(what, temporary, error);
    };
    if (const std::optional<IoFault> fault = IoFaults::Check(path, IoStep::Write)) {
        // What reached the disk before the failure: a short write, or how far a crash got.
        const std::size_t partial = std::min(fault->afterBytes, bytes.size());
        WriteFully(fd.Get(), bytes.data(), partial);
        if (fault->crash) {
            throw std::runtime_error(
                fmt::format("{}: simulated crash after {} bytes", temporary.string(), partial));
        }
        failAndRemove("cannot write", fault->error);
    }
    if (const int error = WriteFully(fd.Get(), bytes.data(), bytes.size()); error != 0) {
        failAndRemove("cannot write", error);
    }
    if (const int error = Step(path, IoStep::Sync, ErrorOf(::fsync(fd.Get()))); error != 0) {
        failAndRemove("cannot sync", error);
    }
    if (const int error = Step(path, IoStep::Close, ErrorOf(fd.Close())); error != 0) {
        failAndRemove("cannot close", error);
    }
    int error = Step(path, IoStep::Rename, 0);
    if (error == 0) {
        error = Install(temporary, path, replace);
    }
    if (error != 0) {
        ::unlink(temporary.c_str());
        Fail(fmt::format("cannot replace it by {}", temporary.string()), path, error);
    }
    SyncDirectory(path);
}

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a directory";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    return "not a regular file";
}

// The file is there but is not one to read: no errno says that well, so the message alone.
[[noreturn]] void Refuse(const std::filesystem::path& path, std::string_view why) {
    throw std::runtime_error(fmt::format("{}: not read, {}", path.string(), why));
}

[[noreturn]] void TooLarge(const std::filesystem::path& path, std::size_t maxBytes) {
    Refuse(path, fmt::format("it is larger than {} bytes", maxBytes));
}

}  // namespace

std::filesystem::path AtomicFile::TemporaryOf(const std::filesystem::path& path) {
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    return temporary;
}

void AtomicFile::Write(const std::filesystem::path& path, std::string_view bytes) {
    Write(path, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

void AtomicFile::Write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    WriteThrough(path, bytes, true);
}

void AtomicFile::WriteNew(const std::filesystem::path& path, std::string_view bytes) {
    WriteThrough(path, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                 false);
}

void AtomicFile::RenameNew(const std::filesystem::path& from, const std::filesystem::path& to) {
    int error = Step(from, IoStep::Rename, 0);
    if (error == 0) {
        error = Install(from, to, false);
    }
    if (error != 0) {
        Fail(fmt::format("cannot rename it to {}", to.string()), from, error);
    }
}

std::optional<std::string> AtomicFile::ReadAll(const std::filesystem::path& path,
                                               std::size_t maxBytes, Links links) {
    // Without O_NONBLOCK opening a FIFO waits for a writer that may never come.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (links == Links::Refuse ? O_NOFOLLOW : 0);
    Descriptor fd(::open(path.c_str(), flags));
    const int error = Step(path, IoStep::Read, fd.Get() < 0 ? errno : 0);
    if (error == ENOENT) {
        return std::nullopt;
    }
    if (error == ELOOP && links == Links::Refuse) {
        Refuse(path, "it is a symbolic link");
    }
    if (error != 0) {
        Fail("cannot read", path, error);
    }
    struct stat status {};
    if (::fstat(fd.Get(), &status) != 0) {
        Fail("cannot read", path, errno);
    }
    if (!S_ISREG(status.st_mode)) {
        Refuse(path, fmt::format("it is {}", KindOf(status.st_mode)));
    }
    if (static_cast<std::uintmax_t>(status.st_size) > maxBytes) {
        TooLarge(path, maxBytes);
    }
    std::string content;
    content.reserve(static_cast<std::size_t>(status.st_size));
    char buffer[16384];
    // One byte past the limit tells a file that grew since the look at its size.
    while (content.size() <= maxBytes) {
        const std::size_t want = std::min(sizeof buffer, maxBytes + 1 - content.size());
        const ssize_t got = ::read(fd.Get(), buffer, want);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail("cannot read", path, errno);
        }
        if (got == 0) {
            return content;
        }
        content.append(buffer, static_cast<std::size_t>(got));
    }
    TooLarge(path, maxBytes);
}

}  // namespace engine
