/*
 * Keeps a process-wide list of pending faults behind one mutex. Inject adds to its end, Check
 * looks for the first entry that fits a step and uses it up, and Clear empties it. Check hands out
 * copies, so callers hold nothing that the lock protects.
 */
#include "engine/io/IoFaults.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace engine {
namespace {

// Writes may come from the worker threads of the services too.
struct Faults {
    std::mutex lock;
    std::vector<IoFault> pending;
};

Faults& State() {
    static Faults faults;
    return faults;
}

}  // namespace

const char* IoStepName(IoStep step) {
    switch (step) {
        case IoStep::Read:
            return "read";
        case IoStep::Open:
            return "open";
        case IoStep::Write:
            return "write";
        case IoStep::Sync:
            return "sync";
        case IoStep::Close:
            return "close";
        case IoStep::Rename:
            return "rename";
        case IoStep::SyncDirectory:
            return "sync of the directory";
    }
    // Reached just for a value outside the enumeration; the switch has no default.
    return "write";
}

void IoFaults::Inject(IoFault fault) {
    Faults& faults = State();
    const std::lock_guard guard(faults.lock);
    faults.pending.push_back(std::move(fault));
}

void IoFaults::Clear() {
    Faults& faults = State();
    const std::lock_guard guard(faults.lock);
    faults.pending.clear();
}

std::optional<IoFault> IoFaults::Check(const std::filesystem::path& file, IoStep step) {
    Faults& faults = State();
    const std::lock_guard guard(faults.lock);
    if (faults.pending.empty()) {
        return std::nullopt;  // every write of a real run, without building the name
    }
    const std::string name = file.filename().string();
    // The earliest injected match wins, so a fault for every file can hide a later one for a named
    // file.
    const auto hit = std::find_if(faults.pending.begin(), faults.pending.end(), [&](const auto& f) {
        return f.step == step && (f.file.empty() || f.file == name);
    });
    if (hit == faults.pending.end()) {
        return std::nullopt;
    }
    // Copied first, because the erase below invalidates `hit`. With times at 2, the first match
    // leaves 1 and the second reaches 0 and removes the entry.
    IoFault fault = *hit;
    if (hit->times != IoFault::ALWAYS && --hit->times <= 0) {
        faults.pending.erase(hit);
    }
    return fault;
}

}  // namespace engine
