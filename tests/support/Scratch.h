#pragma once
// Places of a test's own: a scratch directory removed with everything in it afterwards, and
// environment variables set for one test.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

namespace testing_support {

// A fresh directory under the system's temporary folder, removed again with everything in it.
class ScratchDir {
  public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "sa_test_XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a scratch directory");
        }
        path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Sets (or, with none, unsets) an environment variable until the end of the scope.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        Apply(value);
    }
    ~ScopedEnv() { Apply(old_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    void Apply(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name_, value->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

    const char* name_;
    std::optional<std::string> old_;
};

// HOME and XDG_DATA_HOME inside a scratch directory of its own while it lives, so that the
// default data directory is a fresh one there: whatever a test writes without naming a
// directory lands in it, never in the home of whoever runs the tests.
class ScratchHome {
  public:
    ScratchHome()
        : home_("HOME", (scratch_.Path() / "home").string()),
          dataHome_("XDG_DATA_HOME", (scratch_.Path() / "data-home").string()) {}

    const std::filesystem::path& Path() const { return scratch_.Path(); }

  private:
    ScratchDir scratch_;
    ScopedEnv home_;
    ScopedEnv dataHome_;
};

}  // namespace testing_support
