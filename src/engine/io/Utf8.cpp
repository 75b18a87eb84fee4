/*
 * Walks the text one sequence at a time, picks the length and second-byte range from the lead
 * byte, and stops at the first sequence that breaks them.
 */
#include "engine/io/Utf8.h"

#include <cstdint>

namespace engine {

std::optional<std::size_t> FindInvalidUtf8(std::string_view text) {
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        // Plain char may be signed, and a byte such as 0xC3 would then be negative and pass for
        // ASCII.
        const auto lead = static_cast<std::uint8_t>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The lead byte gives the length and the allowed range of the second byte; the
        // narrowed ranges are what exclude overlong forms, surrogates and values > U+10FFFF.
        std::size_t length = 0;
        std::uint8_t low = 0x80;
        std::uint8_t high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) {
                low = 0xA0;
            } else if (lead == 0xED) {
                high = 0x9F;
            }
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) {
                low = 0x90;
            } else if (lead == 0xF4) {
                high = 0x8F;
            }
        } else {
            // Reached for 0x80 to 0xC1 and 0xF5 to 0xFF, which cannot begin a sequence.
            return i;
        }
        // A sequence cut off by the end of the text is invalid; this also keeps the reads below in
        // bounds.
        if (size - i < length) {
            return i;
        }
        const auto second = static_cast<std::uint8_t>(text[i + 1]);
        // E0 80 80 fails here because 0x80 is below 0xA0. The offset returned is that of the lead
        // byte, not of the byte that failed.
        if (second < low || second > high) {
            return i;
        }
        for (std::size_t k = 2; k < length; ++k) {
            const auto next = static_cast<std::uint8_t>(text[i + k]);
            if (next < 0x80 || next > 0xBF) {
                return i;
            }
        }
        i += length;
    }
    return std::nullopt;
}

}  // namespace engine
