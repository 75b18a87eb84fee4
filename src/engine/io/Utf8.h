#pragma once
// UTF-8 validation for text that leaves or enters the game's files: the save stream, the
// preference store. Strict: overlong forms, surrogates and code points past U+10FFFF are
// invalid, as every conforming reader treats them.

#include <cstddef>
#include <optional>
#include <string_view>

namespace engine {

// The offset of the first byte that does not start a valid UTF-8 sequence, or none.
std::optional<std::size_t> FindInvalidUtf8(std::string_view text);

inline bool IsValidUtf8(std::string_view text) {
    return !FindInvalidUtf8(text).has_value();
}

}  // namespace engine
