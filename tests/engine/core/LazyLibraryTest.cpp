// Libraries opened on first use: a function is found and is the library's own, every thread
// gets the same one, and a library or function that is not there ends the program with a line
// that names the library, the loader's reason and the package to install.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/LazyLibrary.h"

namespace {

using engine::LazyLibrary;
using Cosine = double (*)(double);

// As the forwarders hold theirs: built before any code runs.
constinit LazyLibrary mathLibrary("libm.so.6", "libc6");

TEST(LazyLibraryTest, FindsTheLibrarysOwnFunction) {
    const Cosine cosine = mathLibrary.Function<Cosine>("cos");
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.5), std::cos(0.5));
    EXPECT_EQ(mathLibrary.Symbol("cos"), reinterpret_cast<void*>(cosine));
}

TEST(LazyLibraryTest, ThreadsOpeningItAtOnceAllGetTheSameFunction) {
    LazyLibrary library("libm.so.6", "libc6");
    std::vector<void*> found(8, nullptr);
    std::vector<std::thread> threads;
    for (void*& address : found) {
        threads.emplace_back([&library, &address] { address = library.Symbol("sin"); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    ASSERT_NE(found.front(), nullptr);
    for (void* address : found) {
        EXPECT_EQ(address, found.front());
    }
}

struct Missing {
    const char* what;
    const char* soname;
    const char* package;
    const char* function;
    const char* line;  // what the one line on standard error must say
};

TEST(LazyLibraryDeathTest, WhatCannotBeFoundEndsTheProgramNamingLibraryReasonAndPackage) {
    const std::vector<Missing> cases = {
        {"library", "libsa-no-such-library.so.9", "sa-no-such-package", "cos",
         "cannot load libsa-no-such-library\\.so\\.9 \\([^)]*cannot open shared object "
         "file[^)]*\\): install sa-no-such-package\n"},
        {"function", "libm.so.6", "libc6", "SaNoSuchFunction",
         "cannot find SaNoSuchFunction in libm\\.so\\.6 \\([^)]*undefined symbol: "
         "SaNoSuchFunction[^)]*\\): install a newer libc6\n"},
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Missing& missing : cases) {
        SCOPED_TRACE(missing.what);
        LazyLibrary library(missing.soname, missing.package);
        EXPECT_DEATH(library.Symbol(missing.function), missing.line);
    }
}

}  // namespace
