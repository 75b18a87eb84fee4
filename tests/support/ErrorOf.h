#pragma once
// The message of the std::runtime_error that `action` throws, or "(no error)": for tests that
// check what an error says.

#include <functional>
#include <stdexcept>
#include <string>

namespace testing_support {

inline std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "(no error)";
}

}  // namespace testing_support
