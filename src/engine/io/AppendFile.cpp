#include "engine/io/AppendFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "engine/io/IoFaults.h"

namespace engine {
namespace {

[[noreturn]] void Fail(const std::filesystem::path& path, std::string_view what, int error) {
    throw std::system_error(error, std::generic_category(),
                            fmt::format("{}: {}", path.string(), what));
}

int Fault(const std::filesystem::path& path, IoStep step) {
    const std::optional<IoFault> fault = IoFaults::Check(path, step);
    return fault ? fault->error : 0;
}

}  // namespace

AppendFile::AppendFile(std::filesystem::path path) : path_(std::move(path)) {}

AppendFile::~AppendFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void AppendFile::Open() {
    if (fd_ >= 0) {
        return;
    }
    if (const int error = Fault(path_, IoStep::Open); error != 0) {
        Fail(path_, "cannot open it to append", error);
    }
    // O_NONBLOCK: a FIFO under the name must not hold the game up until someone reads it.
    const int fd =
        ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
               S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH);
    if (fd < 0) {
        Fail(path_,
             errno == ELOOP ? "not appended to, it is a symbolic link" : "cannot open it to append",
             errno);
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        Fail(path_, "not appended to, it is not a regular file", EINVAL);
    }
    fd_ = fd;
}

void AppendFile::Append(std::string_view line) {
    Open();
    const char* data = line.data();
    std::size_t left = line.size();
    std::size_t written = 0;
    int error = 0;
    if (const std::optional<IoFault> fault = IoFaults::Check(path_, IoStep::Write)) {
        // What a write that ran out of room half-way would have put in the file first.
        const std::size_t partial = std::min(fault->afterBytes, left);
        if (::write(fd_, data, partial) == static_cast<ssize_t>(partial)) {
            written = partial;
        }
        error = fault->error;
    }
    while (error == 0 && left > 0) {
        const ssize_t got = ::write(fd_, data + written, left);
        if (got < 0) {
            if (errno != EINTR) {
                error = errno;
            }
            continue;
        }
        written += static_cast<std::size_t>(got);
        left -= static_cast<std::size_t>(got);
    }
    if (error == 0) {
        return;
    }
    // Half a line would glue itself to the next one: take it back. The descriptor is given up
    // too, so that the next line opens the file afresh (it may have been replaced meanwhile).
    bool cut = true;
    if (written > 0) {
        const off_t end = ::lseek(fd_, 0, SEEK_END);
        cut = end >= static_cast<off_t>(written) &&
              ::ftruncate(fd_, end - static_cast<off_t>(written)) == 0;
    }
    ::close(fd_);
    fd_ = -1;
    Fail(path_, cut ? "cannot append to it" : "cannot append to it (part of a line is left)",
         error);
}

void AppendFile::Close() {
    if (fd_ < 0) {
        return;
    }
    const int result = ::close(fd_);
    int error = result == 0 ? 0 : errno;
    fd_ = -1;
    if (const int fault = Fault(path_, IoStep::Close); fault != 0) {
        error = fault;
    }
    if (error != 0) {
        Fail(path_, "cannot close it", error);
    }
}

}  // namespace engine
