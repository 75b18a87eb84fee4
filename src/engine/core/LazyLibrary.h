#pragma once
// A system library the program opens the first time it calls into it, instead of the loader
// mapping it at every start. The window, text, picture and sound libraries and the HTTP
// library bring a hundred more libraries with them, while a headless match and most test
// programs never call them: opening them on demand keeps those starts short.
//
// The forwarders (one file per family, e.g. platform/sdl/SdlLibraries.cpp) define the
// library's functions under their own names and resolve the real ones here once. A library or
// function that cannot be found ends the program with one line on standard error that names
// the library, the loader's reason and the package to install: the program used to refuse to
// start without them, and now says why when it first needs one.
//
// Instances are constant-initialised globals, so a forwarder works even when it is called
// while other globals are still being built; the library stays open to the end.

#include <mutex>
#include <string>

namespace engine {

// The dynamic loader's reason for the last dlopen or dlsym that failed on this thread.
std::string DynamicLoaderError();

class LazyLibrary {
  public:
    // `soname` is what the loader looks for ("libSDL2-2.0.so.0"), `package` the system package
    // that installs it.
    constexpr LazyLibrary(const char* soname, const char* package) noexcept
        : soname_(soname), package_(package) {}
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    // The address of `name` in the library, opening the library on the first call from any
    // thread. Never null: a missing library or function ends the program.
    void* Symbol(const char* name);

    // The address of function `name` as the pointer type `F` its header declares.
    template <class F>
    F Function(const char* name) {
        return reinterpret_cast<F>(Symbol(name));
    }

  private:
    void* Handle();

    const char* soname_;
    const char* package_;
    std::once_flag opened_;
    void* handle_ = nullptr;
};

}  // namespace engine

// SA_LAZY_FUNCTION(library, result, name, parameter types...) defines the C function `name` of
// up to six parameters: its first call looks the real one up in `library` (a LazyLibrary), and
// every call goes on to it. Include the library's own header first: a signature that differs
// from the header's then conflicts with its declaration and does not compile.
#define SA_LAZY_FUNCTION(library, result, name, ...)                         \
    extern "C" result name(SA_LAZY_PARAMETERS(__VA_ARGS__)) {                \
        static const auto real = (library).Function<decltype(&name)>(#name); \
        return real(SA_LAZY_ARGUMENTS(__VA_ARGS__));                         \
    }

#define SA_LAZY_COUNT(...) SA_LAZY_COUNT_(__VA_OPT__(__VA_ARGS__, ) 6, 5, 4, 3, 2, 1, 0)
#define SA_LAZY_COUNT_(a, b, c, d, e, f, count, ...) count
#define SA_LAZY_JOIN(a, b) SA_LAZY_JOIN_(a, b)
#define SA_LAZY_JOIN_(a, b) a##b
#define SA_LAZY_PARAMETERS(...) \
    SA_LAZY_JOIN(SA_LAZY_PARAMETERS_, SA_LAZY_COUNT(__VA_ARGS__))(__VA_ARGS__)
#define SA_LAZY_ARGUMENTS(...) SA_LAZY_JOIN(SA_LAZY_ARGUMENTS_, SA_LAZY_COUNT(__VA_ARGS__))
#define SA_LAZY_PARAMETERS_0()
#define SA_LAZY_PARAMETERS_1(a) a p1
#define SA_LAZY_PARAMETERS_2(a, b) a p1, b p2
#define SA_LAZY_PARAMETERS_3(a, b, c) a p1, b p2, c p3
#define SA_LAZY_PARAMETERS_4(a, b, c, d) a p1, b p2, c p3, d p4
#define SA_LAZY_PARAMETERS_5(a, b, c, d, e) a p1, b p2, c p3, d p4, e p5
#define SA_LAZY_PARAMETERS_6(a, b, c, d, e, f) a p1, b p2, c p3, d p4, e p5, f p6
#define SA_LAZY_ARGUMENTS_0
#define SA_LAZY_ARGUMENTS_1 p1
#define SA_LAZY_ARGUMENTS_2 p1, p2
#define SA_LAZY_ARGUMENTS_3 p1, p2, p3
#define SA_LAZY_ARGUMENTS_4 p1, p2, p3, p4
#define SA_LAZY_ARGUMENTS_5 p1, p2, p3, p4, p5
#define SA_LAZY_ARGUMENTS_6 p1, p2, p3, p4, p5, p6
