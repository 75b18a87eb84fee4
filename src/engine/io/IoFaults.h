#pragma once
// Test seam of the file layer: makes one step of the reads or writes of a named file fail the
// way the system would fail it (an errno), so that tests can see what the game does with a
// full disk, a directory that turned read-only, a file it may not read or a lost write,
// without a real broken disk (and also when the tests run as root, who may read anything).
// The atomic writer, its reader and the append writer ask Check() at each step; nothing else
// does.
//
//     IoFaults::Inject(IoFault::Failure("data.dat", IoStep::Rename, ENOSPC));  // the next save
//     IoFaults::Inject(IoFault::Failure("", IoStep::Open, EROFS, IoFault::ALWAYS));  // all, ...
//     IoFaults::Clear();                                                            // ... until
//     IoFaults::Inject(IoFault::Crash("prefs.json", 10));
//
// A crash fault stops a write in the middle, after `afterBytes` bytes of its temporary, and
// leaves everything as a killed process would (the partial temporary stays on disk).

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace engine {

enum class IoStep { Read, Open, Write, Sync, Close, Rename, SyncDirectory };

const char* IoStepName(IoStep step);

struct IoFault {
    static constexpr int ALWAYS = -1;

    static IoFault Failure(std::string file, IoStep step, int error, int times = 1) {
        return {std::move(file), step, error, times, false, 0};
    }
    static IoFault Crash(std::string file, std::size_t afterBytes) {
        return {std::move(file), IoStep::Write, 0, 1, true, afterBytes};
    }

    std::string file;  // the final name it is for ("prefs.json"); empty: every file
    IoStep step = IoStep::Write;
    int error = 0;  // the errno the step fails with
    int times = 1;  // how many matching steps fail; ALWAYS until Clear()
    bool crash = false;
    std::size_t afterBytes = 0;  // for a crash: the bytes of the temporary written before it
};

class IoFaults {
  public:
    static void Inject(IoFault fault);
    static void Clear();

    // The fault that hits this step of a read or write of `file` (the final name, not the
    // temporary; the name moved for a rename), counted as used; none when the step is to go
    // through. Read is the opening of a file to read it.
    static std::optional<IoFault> Check(const std::filesystem::path& file, IoStep step);
};

}  // namespace engine
