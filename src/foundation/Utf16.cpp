/*
 * Converts between UTF-8 and UTF-16 without ever rejecting the input: a malformed part becomes
 * U+FFFD and the conversion goes on. Utf8ToUtf16 takes the length and allowed ranges of a sequence
 * from DecodeLead and writes through AppendUtf16; Utf16ToUtf8 joins surrogate pairs and writes
 * through AppendUtf8. The two append helpers check nothing themselves and rely on these loops to
 * pass neither surrogates nor values above U+10FFFF.
 */
#include "foundation/Utf16.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

void AppendUtf16(Utf16String& out, char32_t codePoint) {
    if (codePoint < 0x10000) {
        out.push_back(static_cast<char16_t>(codePoint));
        return;
    }
    // The 20 bits left after the subtraction are split in half. U+1F600 gives offset 0xF600, whose
    // upper ten bits are 0x3D and lower ten 0x200, so the units are D83D DE00.
    const char32_t offset = codePoint - 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
}

// Picks the shortest form that holds the code point. U+20AC takes the three-byte branch and
// becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

// What a lead byte promises: how many continuation bytes follow, and the range the first of
// them must lie in. The narrowed ranges after E0, ED, F0 and F4 are what rule out overlong
// forms, encoded surrogates and code points above U+10FFFF.
struct LeadByte {
    int continuations = 0;
    std::uint8_t firstLow = 0x80;
    std::uint8_t firstHigh = 0xBF;
    char32_t bits = 0;
};

bool DecodeLead(std::uint8_t byte, LeadByte& lead) {
    if (byte >= 0xC2 && byte <= 0xDF) {
        lead = {1, 0x80, 0xBF, byte & 0x1Fu};
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        const std::uint8_t low = byte == 0xE0 ? 0xA0 : 0x80;
        const std::uint8_t high = byte == 0xED ? 0x9F : 0xBF;
        lead = {2, low, high, byte & 0x0Fu};
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        const std::uint8_t low = byte == 0xF0 ? 0x90 : 0x80;
        const std::uint8_t high = byte == 0xF4 ? 0x8F : 0xBF;
        lead = {3, low, high, byte & 0x07u};
    } else {
        // Covers stray continuation bytes 80 to BF, C0 and C1, which could only begin overlong
        // forms, and F5 upwards, which would pass U+10FFFF.
        return false;
    }
    return true;
}

}  // namespace

Utf16String Utf8ToUtf16(std::string_view utf8) {
    Utf16String out;
    // Enough for any input: sequences of one to three bytes yield one unit, four bytes yield two,
    // and each replacement uses up at least one byte.
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto byte = static_cast<std::uint8_t>(utf8[i++]);
        if (byte < 0x80) {
            out.push_back(byte);
            continue;
        }
        LeadByte lead;
        if (!DecodeLead(byte, lead)) {
            AppendUtf16(out, REPLACEMENT_CHARACTER);
            continue;
        }
        // A sequence cut short replaces only the bytes read so far; the offending byte starts
        // the next character.
        char32_t codePoint = lead.bits;
        bool complete = true;
        for (int n = 0; n < lead.continuations; ++n) {
            const std::uint8_t low = n == 0 ? lead.firstLow : 0x80;
            const std::uint8_t high = n == 0 ? lead.firstHigh : 0xBF;
            // The end of the input reads as 0, which lies below every lower bound, so a truncated
            // sequence fails the same range test as a wrong byte.
            const auto next = i < utf8.size() ? static_cast<std::uint8_t>(utf8[i]) : 0;
            // For E2 82 41, 82 is accepted and 41 is refused without advancing `i`; the output is
            // one U+FFFD for the first two bytes, then "A".
            if (next < low || next > high) {
                complete = false;
                break;
            }
            codePoint = (codePoint << 6) | (next & 0x3Fu);
            ++i;
        }
        AppendUtf16(out, complete ? codePoint : REPLACEMENT_CHARACTER);
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    // Only a starting size, since a single unit can need up to three bytes.
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t unit = utf16[i];
        char32_t codePoint = unit;
        if (unit >= 0xD800 && unit <= 0xDFFF) {
            // Only a high surrogate directly followed by a low one forms a pair; a lone low half,
            // or a high half at the end, is replaced.
            const bool pairs = unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
                               utf16[i + 1] <= 0xDFFF;
            if (pairs) {
                // Reverses the split in AppendUtf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
                // 0x1F600. The increment consumes the low half, so the loop does not meet it again
                // as a lone surrogate.
                codePoint = 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (utf16[++i] - 0xDC00u);
            } else {
                codePoint = REPLACEMENT_CHARACTER;
            }
        }
        AppendUtf8(out, codePoint);
    }
    return out;
}
