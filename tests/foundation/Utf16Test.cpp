/*
 * Checks the conversions between UTF-8 and UTF-16 through tables of text held in both encodings.
 * Well-formed rows must convert exactly in both directions. Malformed rows run one way only, since
 * replacement characters do not preserve the input. Errors are expected as U+FFFD in the output
 * and not as exceptions.
 */
#include "foundation/Utf16.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The two texts are equivalent in the round-trip table; in the malformed tables one is the input
// and the other the expected result.
struct EncodingCase {
    const char* label;
    std::string utf8;
    Utf16String utf16;
};

// Well-formed text converts both ways without loss; the cases sit on the edges of each
// encoding length and include the zero code unit the save-file scramble produces.
const std::vector<EncodingCase>& WellFormedCases() {
    // Strings with zeros are given an explicit length, since a literal would end at the first
    // zero. For the emoji U+1F600, subtracting 0x10000 leaves 0xF600: its upper ten bits, 0x3D,
    // give 0xD83D and its lower ten, 0x200, give 0xDE00.
    static const std::vector<EncodingCase> cases = {
        {"empty", "", u""},
        {"ascii json", R"({"coin":120,"level":3})", u"{\"coin\":120,\"level\":3}"},
        {"embedded zeros", std::string("a\0b\0", 4), Utf16String{u'a', 0, u'b', 0}},
        {"only zeros", std::string(3, '\0'), Utf16String(3, u'\0')},
        {"last one-byte", "\x7F", Utf16String{0x007F}},
        {"first two-byte", "\xC2\x80", Utf16String{0x0080}},
        {"e acute", "\xC3\xA9", Utf16String{0x00E9}},
        {"last two-byte", "\xDF\xBF", Utf16String{0x07FF}},
        {"first three-byte", "\xE0\xA0\x80", Utf16String{0x0800}},
        {"euro sign", "\xE2\x82\xAC", Utf16String{0x20AC}},
        {"below surrogates", "\xED\x9F\xBF", Utf16String{0xD7FF}},
        {"above surrogates", "\xEE\x80\x80", Utf16String{0xE000}},
        {"last three-byte", "\xEF\xBF\xBF", Utf16String{0xFFFF}},
        {"first supplementary", "\xF0\x90\x80\x80", Utf16String{0xD800, 0xDC00}},
        {"emoji between letters", "a\xF0\x9F\x98\x80z", Utf16String{u'a', 0xD83D, 0xDE00, u'z'}},
        {"last code point", "\xF4\x8F\xBF\xBF", Utf16String{0xDBFF, 0xDFFF}},
    };
    return cases;
}

TEST(Utf16Test, WellFormedTextRoundTrips) {
    for (const EncodingCase& c : WellFormedCases()) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16);
        EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8);
    }
}

constexpr char16_t FFFD = 0xFFFD;

TEST(Utf16Test, MalformedUtf8BecomesOneReplacementPerMaximalSubpart) {
    // A valid but cut-off prefix such as E2 82 counts as one error. E0 80 80 counts as three,
    // because 80 cannot follow E0 and each byte then stands alone. Some literals are split so that
    // a following letter is not read as another hex digit.
    const std::vector<EncodingCase> cases = {
        {"lone continuation", "\x80", Utf16String{FFFD}},
        {"invalid lead bytes", "\xC0\xC1\xF5\xFF", Utf16String(4, FFFD)},
        {"overlong slash", "\xC0\xAF", Utf16String{FFFD, FFFD}},
        {"overlong three-byte", "\xE0\x80\x80", Utf16String(3, FFFD)},
        {"encoded surrogate", "\xED\xA0\x80", Utf16String(3, FFFD)},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", Utf16String(4, FFFD)},
        {"truncated at end", "a\xE2\x82", Utf16String{u'a', FFFD}},
        {"truncated four-byte", "\xF0\x9F\x98", Utf16String{FFFD}},
        {"cut by ascii",
         "\xE2\x82"
         "A",
         Utf16String{FFFD, u'A'}},
        {"cut by new lead", "\xE2\xE2\x82\xAC", Utf16String{FFFD, 0x20AC}},
        {"invalid byte between letters",
         "a\xFE"
         "b",
         Utf16String{u'a', FFFD, u'b'}},
    };
    for (const EncodingCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16);
    }
}

TEST(Utf16Test, UnpairedSurrogatesBecomeReplacementCharacters) {
    const std::string replacement = "\xEF\xBF\xBD";
    // Each unpaired unit becomes one replacement, and the unit after it is examined afresh: in
    // D800 D83D DE00 the first unit is replaced and the remaining two still form the emoji.
    const std::vector<EncodingCase> cases = {
        {"lone high", replacement, Utf16String{0xD800}},
        {"lone low before letter", replacement + "a", Utf16String{0xDC00, u'a'}},
        {"high at end", "a" + replacement, Utf16String{u'a', 0xDBFF}},
        {"high then pair", replacement + "\xF0\x9F\x98\x80", Utf16String{0xD800, 0xD83D, 0xDE00}},
        {"pair reversed", replacement + replacement, Utf16String{0xDE00, 0xD83D}},
        {"high then zero", replacement + std::string(1, '\0'), Utf16String{0xD83D, 0}},
    };
    for (const EncodingCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8);
    }
}

}  // namespace
