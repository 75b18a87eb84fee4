#include "engine/io/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

namespace engine {
namespace {

std::optional<std::size_t>& CrashAfter() {
    static std::optional<std::size_t> bytes;
    return bytes;
}

[[noreturn]] void Fail(std::string_view what, const std::filesystem::path& path, int error) {
    throw std::runtime_error(fmt::format("{}: {}: {}", path.string(), what, std::strerror(error)));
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

void SyncDirectory(const std::filesystem::path& dir) {
    Descriptor fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() < 0) {
        Fail("cannot open the directory", dir, errno);
    }
    // Some file systems cannot sync a directory; the rename is as durable as they allow then.
    if (::fsync(fd.Get()) != 0 && errno != EINVAL) {
        Fail("cannot sync the directory", dir, errno);
    }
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
    const std::filesystem::path temporary = TemporaryOf(path);
    Descriptor fd(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (fd.Get() < 0) {
        Fail("cannot write", temporary, errno);
    }

    if (const std::optional<std::size_t> crashAfter = std::exchange(CrashAfter(), std::nullopt)) {
        const std::size_t partial = std::min(*crashAfter, bytes.size());
        WriteFully(fd.Get(), bytes.data(), partial);
        throw std::runtime_error(
            fmt::format("{}: simulated crash after {} bytes", temporary.string(), partial));
    }

    // From here on a failure removes the temporary: the target was not touched.
    const auto failAndRemove = [&](std::string_view what, int error) {
        ::unlink(temporary.c_str());
        Fail(what, temporary, error);
    };
    if (const int error = WriteFully(fd.Get(), bytes.data(), bytes.size()); error != 0) {
        failAndRemove("cannot write", error);
    }
    if (::fsync(fd.Get()) != 0) {
        failAndRemove("cannot sync", errno);
    }
    if (fd.Close() != 0) {
        failAndRemove("cannot close", errno);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        throw std::runtime_error(fmt::format("{}: cannot replace it by {}: {}", path.string(),
                                             temporary.string(), std::strerror(error)));
    }
    SyncDirectory(path.has_parent_path() ? path.parent_path() : std::filesystem::path("."));
}

std::optional<std::string> AtomicFile::ReadAll(const std::filesystem::path& path) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) {
        if (errno == ENOENT) {
            return std::nullopt;
        }
        Fail("cannot read", path, errno);
    }
    std::string content;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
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
}

void AtomicFile::CrashNextWriteAfter(std::size_t bytes) {
    CrashAfter() = bytes;
}

}  // namespace engine
