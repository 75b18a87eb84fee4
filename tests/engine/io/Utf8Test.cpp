/*
 * Runs a table of byte strings through FindInvalidUtf8 and requires IsValidUtf8 to agree, valid
 * exactly when no bad position is found.
 */
#include "engine/io/Utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

TEST(Utf8Test, FindsTheFirstByteThatIsNotUtf8) {
    struct Case {
        const char* label;
        std::string text;
        // Where the bad sequence starts, not the byte that breaks it: E2 98 41 goes wrong at its
        // third byte but gives 0, and "ok" followed by a cut-off E2 98 gives 2. Empty for valid
        // text.
        std::optional<std::size_t> invalidAt;
    };
    const std::vector<Case> cases = {
        {"empty", "", std::nullopt},
        {"ASCII with NUL", std::string("a\0b", 3), std::nullopt},
        {"edges of each length",
         "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80"
         "\xF4\x8F\xBF\xBF",
         std::nullopt},
        {"lone continuation byte", "ab\x80", 2},
        {"overlong two bytes", "a\xC1\xBF", 1},
        {"overlong three bytes", "\xE0\x9F\xBF", 0},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", 0},
        {"surrogate", "x\xED\xA0\x80", 1},
        {"past U+10FFFF", "\xF4\x90\x80\x80", 0},
        {"no such lead byte", "\xF5\x80\x80\x80", 0},
        {"cut at the end", "ok\xE2\x98", 2},
        {"bad third byte", "\xE2\x98\x41", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(engine::FindInvalidUtf8(c.text), c.invalidAt);
        EXPECT_EQ(engine::IsValidUtf8(c.text), !c.invalidAt.has_value());
    }
}

}  // namespace
