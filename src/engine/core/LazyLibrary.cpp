#include "engine/core/LazyLibrary.h"

#include <dlfcn.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fmt/format.h>

namespace engine {
namespace {

// One line, written at once, so that it stays whole among other threads' output.
[[noreturn]] void Fail(const std::string& line) {
    std::fputs(fmt::format("{}: {}\n", program_invocation_short_name, line).c_str(), stderr);
    std::fflush(stderr);
    std::abort();
}

}  // namespace

std::string DynamicLoaderError() {
    const char* text = dlerror();
    return text != nullptr ? text : "no reason given";
}

void* LazyLibrary::Handle() {
    std::call_once(opened_, [this] {
        // Lazy binding: the program calls a few dozen of a library's functions, and its
        // dependencies' functions are bound when they are first called, as at a start.
        handle_ = dlopen(soname_, RTLD_LAZY | RTLD_LOCAL);
        if (handle_ == nullptr) {
            Fail(fmt::format("cannot load {} ({}): install {}", soname_, DynamicLoaderError(),
                             package_));
        }
    });
    return handle_;
}

void* LazyLibrary::Symbol(const char* name) {
    void* library = Handle();
    dlerror();  // so that the reason read below is this look-up's
    void* address = dlsym(library, name);
    if (address == nullptr) {
        Fail(fmt::format("cannot find {} in {} ({}): install a newer {}", name, soname_,
                         DynamicLoaderError(), package_));
    }
    return address;
}

}  // namespace engine
