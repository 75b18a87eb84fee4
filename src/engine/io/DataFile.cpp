/*
 * Wraps reads, replacements and appends of whole files so that most failures end as a log line and
 * a return value instead of an exception. Files that cannot be used go through FirstFree, which
 * finds them a new name, while Write and Append report each outcome to WriteFailed or WriteWorked.
 * Two process-wide tables, each with its own mutex, hold the failing paths and the open reports;
 * the two locks are never held together, so they need no order.
 */
#include "engine/io/DataFile.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/io/AppendFile.h"
#include "engine/io/AtomicFile.h"

namespace engine {
namespace {

// Enough for a player who breaks a file every run for years; past it something else is wrong.
constexpr int MAX_ASIDE = 1000;

// The files whose last write failed. Writers on the services' worker threads report too.
struct Failing {
    std::mutex lock;
    std::set<std::string, std::less<>> files;
};

Failing& Reports() {
    static Failing failing;
    return failing;
}

// The open reports by their file's name: one of each, so that a run (or a test) that moves to
// another data directory leaves no descriptor behind.
struct OpenReports {
    // Held while a line is appended as well, so no other thread can replace or close the
    // AppendFile in use.
    std::mutex lock;
    std::map<std::string, std::unique_ptr<AppendFile>, std::less<>> files;
};

OpenReports& Appends() {
    static OpenReports reports;
    return reports;
}

// Adds to the file name itself, with no separator: "a.dat" gives "a.dat.damaged" for 1 and
// "a.dat.damaged-2" for 2.
std::filesystem::path AsideName(const std::filesystem::path& file, int n) {
    std::filesystem::path aside = file;
    aside += n == 1 ? std::string(".damaged") : fmt::format(".damaged-{}", n);
    return aside;
}

// Calls `place(name)` with free names aside until one does not fail with EEXIST.
template <class Place>
std::filesystem::path FirstFree(const std::filesystem::path& file, Place place) {
    // The name is tried, not looked up first, so a file that appears in between is not
    // overwritten. This needs a `place` that fails on an existing name, as RenameNew and WriteNew
    // do.
    for (int n = 1; n <= MAX_ASIDE; ++n) {
        const std::filesystem::path aside = AsideName(file, n);
        try {
            place(aside);
            return aside;
        } catch (const std::system_error& e) {
            // Another error, such as a full disk, has nothing to do with the name, so trying the
            // next one would not help.
            if (e.code() != std::errc::file_exists) {
                throw;
            }
        }
    }
    throw std::runtime_error(fmt::format("{}: every name from {} to {} is taken", file.string(),
                                         AsideName(file, 1).filename().string(),
                                         AsideName(file, MAX_ASIDE).filename().string()));
}

}  // namespace

std::optional<std::string> DataFile::Read(const std::filesystem::path& file, std::size_t maxBytes,
                                          std::string_view consequence) {
    try {
        return AtomicFile::ReadAll(file, maxBytes, Links::Refuse);
    } catch (const std::exception& e) {
        // When this throws, the exception leaves Read too, since a handler does not catch what it
        // throws itself.
        PutAside(file, e.what(), consequence);
        return std::nullopt;
    }
}

std::filesystem::path DataFile::PutAside(const std::filesystem::path& file,
                                         std::string_view problem, std::string_view consequence) {
    try {
        const std::filesystem::path aside =
            FirstFree(file, [&](const auto& name) { AtomicFile::RenameNew(file, name); });
        Log::Error("{}; {}, the file is kept as {}", problem, consequence, aside.string());
        return aside;
    } catch (const std::exception& e) {
        Log::Error(
            "{}; it is left where it is and not written this run (moving it aside "
            "failed: {})",
            problem, e.what());
        // The cause is in the log line above; the caller gets just the fact that the name is still
        // occupied.
        throw std::runtime_error(fmt::format("{} cannot be moved aside", file.string()));
    }
}

// The copy is made from the caller's bytes and not by reading the file again, so it matches what
// was loaded even if the file has changed since.
void DataFile::KeepCopy(const std::filesystem::path& file, std::string_view bytes) {
    try {
        const std::filesystem::path aside =
            FirstFree(file, [&](const auto& name) { AtomicFile::WriteNew(name, bytes); });
        Log::Warning("{} is kept as it was read in {}", file.string(), aside.string());
    } catch (const std::exception& e) {
        Log::Error("A copy of {} as it was read could not be kept: {}", file.string(), e.what());
    }
}

bool DataFile::Write(const std::filesystem::path& file, std::string_view bytes) {
    try {
        AtomicFile::Write(file, bytes);
    } catch (const std::exception& e) {
        WriteFailed(file, e.what());
        return false;
    }
    WriteWorked(file);
    return true;
}

bool DataFile::Append(const std::filesystem::path& file, std::string_view line) {
    try {
        OpenReports& reports = Appends();
        const std::lock_guard guard(reports.lock);
        // The key is the bare file name, and a new name starts with a null pointer. If opening it
        // throws, the pointer stays null and the next line tries again.
        std::unique_ptr<AppendFile>& report = reports.files[file.filename().string()];
        // The same name in another directory replaces the entry, which closes the earlier file.
        if (!report || report->Path() != file) {
            report = std::make_unique<AppendFile>(file);
        }
        report->Append(line);
    } catch (const std::exception& e) {
        // The guard went out of scope with the try block, so the reports are unlocked before the
        // failure is recorded.
        WriteFailed(file, e.what());
        return false;
    }
    WriteWorked(file);
    return true;
}

void DataFile::WriteFailed(const std::filesystem::path& file, std::string_view message) {
    Failing& failing = Reports();
    {
        const std::lock_guard guard(failing.lock);
        // The insertion fails when the path is already listed, which makes this a repeated failure
        // and keeps it out of the log. Paths are compared as text, so one file must be spelled the
        // same way each time.
        if (!failing.files.insert(file.string()).second) {
            return;
        }
    }
    Log::Error(
        "{}; the game goes on and writes it again when it can (further failures of this "
        "file are not logged)",
        message);
}

void DataFile::WriteWorked(const std::filesystem::path& file) {
    Failing& failing = Reports();
    {
        const std::lock_guard guard(failing.lock);
        const auto found = failing.files.find(file.string());
        if (found == failing.files.end()) {
            return;
        }
        failing.files.erase(found);
    }
    Log::Info("{} is written again", file.string());
}

// The inner block releases the first lock before the second is taken.
void DataFile::ResetReports() {
    {
        Failing& failing = Reports();
        const std::lock_guard guard(failing.lock);
        failing.files.clear();
    }
    OpenReports& reports = Appends();
    const std::lock_guard guard(reports.lock);
    reports.files.clear();
}

}  // namespace engine
