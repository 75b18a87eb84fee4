#pragma once
// What a person may type into a text field, and what the game keeps of a text it is handed
// (the player's name from a field or a hand-edited preference file): any UTF-8 a keyboard
// gives, emoji and every script included, but never a control character (C0, DEL, C1) or a
// byte that starts no valid UTF-8 sequence. Lengths count characters (code points), not
// bytes, and cutting never splits one.
//
// Header-only so that the game's data, which stores the name, needs no UI library for it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/io/Utf8.h"

namespace engine {

namespace typed_text_detail {

inline bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u;
}

// The bytes of the valid sequence that starts at `lead`.
inline std::size_t SequenceLength(char lead) {
    const auto b = static_cast<unsigned char>(lead);
    return b < 0x80u ? 1 : b < 0xE0u ? 2 : b < 0xF0u ? 3 : 4;
}

// Whether a valid sequence is a control character: U+0000–U+001F, U+007F or U+0080–U+009F
// (two bytes, C2 80 to C2 9F).
inline bool IsControl(std::string_view sequence) {
    const auto first = static_cast<unsigned char>(sequence[0]);
    if (sequence.size() == 1) {
        return first < 0x20u || first == 0x7Fu;
    }
    return sequence.size() == 2 && first == 0xC2u &&
           static_cast<unsigned char>(sequence[1]) < 0xA0u;
}

}  // namespace typed_text_detail

// Characters in valid UTF-8 text.
inline std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        count += typed_text_detail::IsContinuationByte(c) ? 0 : 1;
    }
    return count;
}

// `text` without control characters and without the bytes that start no valid sequence, cut
// after `limit` characters (0 for no limit).
inline std::string CleanTypedText(std::string_view text, std::size_t limit = 0) {
    using namespace typed_text_detail;
    std::string out;
    std::size_t count = 0;
    while (!text.empty()) {
        const std::optional<std::size_t> invalid = FindInvalidUtf8(text);
        const std::string_view valid = text.substr(0, invalid.value_or(text.size()));
        for (std::size_t i = 0; i < valid.size();) {
            const std::string_view sequence = valid.substr(i, SequenceLength(valid[i]));
            i += sequence.size();
            if (IsControl(sequence)) {
                continue;
            }
            if (limit > 0 && count == limit) {
                return out;
            }
            out += sequence;
            ++count;
        }
        if (!invalid) {
            break;
        }
        text.remove_prefix(*invalid + 1);
    }
    return out;
}

// Takes the last character of valid UTF-8 text away, all of its bytes.
inline void DropLastCharacter(std::string& text) {
    while (!text.empty()) {
        const char last = text.back();
        text.pop_back();
        if (!typed_text_detail::IsContinuationByte(last)) {
            return;
        }
    }
}

}  // namespace engine
