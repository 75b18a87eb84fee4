/*
 * Loads a decoder library through the dynamic loader, trying paths in turn and keeping the first
 * whose entry function returns a table of the expected version. One instance serves the process
 * and sits, with its list of paths, in a record guarded by one mutex. Shared() creates it on first
 * use, so LookFor() must come earlier to have an effect, while SharedFailure() reads the outcome
 * without causing a load.
 */
#include "engine/media/VideoModule.h"

#include <dlfcn.h>

#include <mutex>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "engine/core/LazyLibrary.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> BuildPlaces() {
    std::vector<fs::path> places;
    std::error_code failed;
    const fs::path program = fs::read_symlink("/proc/self/exe", failed);
    if (!failed) {
        places.push_back(program.parent_path() / SA_VIDEO_MODULE_FILE);
    }
    // Programs run from the build tree (the tests) find it where the build put it.
    const fs::path built = fs::path(SA_VIDEO_MODULE_DIR) / SA_VIDEO_MODULE_FILE;
    // When the program runs from the build folder both paths are equal, and adding the second
    // would try and report the same file twice.
    if (places.empty() || places.front() != built) {
        places.push_back(built);
    }
    return places;
}

struct SharedModule {
    std::mutex mutex;
    std::vector<fs::path> candidates;
    // Kept apart from the list, so that an empty list passed to LookFor() still replaces the
    // build's places.
    bool chosen = false;
    // Never unloaded: a decoding thread may still be in it while the program ends.
    const VideoModule* module = nullptr;
};

SharedModule& Shared() {
    static SharedModule shared;
    return shared;
}

}  // namespace

VideoModule::VideoModule(const std::vector<std::filesystem::path>& candidates) {
    std::vector<std::string> failures;
    for (const fs::path& candidate : candidates) {
        // RTLD_NOW resolves functions here, so an undefined one fails this candidate rather than a
        // later call while decoding.
        void* library = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            failures.push_back(fmt::format("{} ({})", candidate.string(), DynamicLoaderError()));
            continue;
        }
        void* entry = dlsym(library, VIDEO_CODEC_ENTRY);
        if (entry == nullptr) {
            failures.push_back(fmt::format("{} ({})", candidate.string(), DynamicLoaderError()));
            dlclose(library);
            continue;
        }
        const VideoCodecTable* codec = reinterpret_cast<VideoCodecEntry>(entry)();
        if (codec == nullptr || codec->version != VIDEO_CODEC_VERSION) {
            // Formatted before dlclose, since the table may lie in the library's own memory. A
            // null table is reported as version 0.
            failures.push_back(fmt::format("{} (version {}, not {})", candidate.string(),
                                           codec != nullptr ? codec->version : 0,
                                           VIDEO_CODEC_VERSION));
            dlclose(library);
            continue;
        }
        library_ = library;
        codec_ = codec;
        return;
    }
    error_ = failures.empty() ? std::string("videos cannot be decoded: no video module to load")
                              : fmt::format(
                                    "videos cannot be decoded: the video module did not "
                                    "load from {}",
                                    fmt::join(failures, ", nor from "));
}

VideoModule::~VideoModule() {
    if (library_ != nullptr) {
        dlclose(library_);
    }
}

const VideoModule& VideoModule::Shared() {
    SharedModule& shared = engine::Shared();
    const std::lock_guard lock(shared.mutex);
    if (shared.module == nullptr) {
        // The lock is held through the load, so a second thread waits for the result. A failed
        // module is kept too, so later calls don't try again.
        shared.module = new VideoModule(shared.chosen ? shared.candidates : BuildPlaces());
    }
    return *shared.module;
}

std::string VideoModule::SharedFailure() {
    SharedModule& shared = engine::Shared();
    const std::lock_guard lock(shared.mutex);
    return shared.module != nullptr ? shared.module->error() : std::string();
}

bool VideoModule::LookFor(std::vector<std::filesystem::path> candidates) {
    SharedModule& shared = engine::Shared();
    const std::lock_guard lock(shared.mutex);
    if (shared.module != nullptr) {
        return false;
    }
    shared.candidates = std::move(candidates);
    shared.chosen = true;
    return true;
}

}  // namespace engine
