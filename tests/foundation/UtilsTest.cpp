/*
 * Pins the results of the utility functions with tables of inputs and exact expected values:
 * scrambling, clock splitting and formatting, time conversion, nonces and material copies. The
 * tests are independent and need no engine world. Many rows sit at the edges, such as negative
 * values, INT_MIN, NaN and empty or missing input, because callers can depend on what happens
 * there. Where an operation has an inverse, the result is also fed back to recover the input.
 */
#include "foundation/Utils.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using std::chrono::sys_days;
using std::chrono::system_clock;

// --- XOROperator ---------------------------------------------------------------------------

struct XorCase {
    // Identifies the row in failure output, since the scrambled strings may not be printable.
    const char* label;
    Utf16String input;
    Utf16String key;
    Utf16String expected;
};

TEST(UtilsXorTest, ScramblesCodeUnitsAndUnscramblesWithTheSameKey) {
    // Unit i is combined with key unit i modulo the key length. With key AB, the input 0, 'A', 0
    // gives 'A', then 0x41 ^ 0x42 = 3, then 'A' again from the start of the key. That literal is
    // split so the last A is not taken as part of the hex escape.
    const std::vector<XorCase> cases = {
        {"empty input", u"", u"key", u""},
        {"input equal to key", u"SlideKey", u"SlideKey", Utf16String(8, u'\0')},
        // 'A'..'G' ^ 'a'..'g' is 0x20 each; index 7 must wrap to key[0]: 'H' ^ 'a' == ')'.
        {"key reused from its start", u"ABCDEFGH", u"abcdefg", u"       )"},
        {"one-character key", u"abc", u"\x01", u"`cb"},
        {"zero code units pass through", Utf16String{0, u'A', 0}, u"AB",
         u"A\x03"
         u"A"},
        // Whole 16-bit units, surrogates included: the result is not valid UTF-16 and need not be.
        {"beyond ascii", Utf16String{0xD83D, 0xDE00}, Utf16String{0x00FF},
         Utf16String{0xD8C2, 0xDEFF}},
    };
    for (const XorCase& c : cases) {
        SCOPED_TRACE(c.label);
        const Utf16String scrambled = Utils::XOROperator(c.input, c.key);
        EXPECT_EQ(scrambled, c.expected);
        // XOR with the same key is its own inverse, so one function serves both directions.
        EXPECT_EQ(Utils::XOROperator(scrambled, c.key), c.input);
    }
}

TEST(UtilsXorTest, MissingInputOrEmptyKeyThrows) {
    // A missing string is an error, whereas an empty one with a usable key gives an empty result.
    // An empty key is refused even when there is nothing to scramble.
    EXPECT_THROW(Utils::XOROperator(std::nullopt, u"key"), std::invalid_argument);
    EXPECT_THROW(Utils::XOROperator(u"data", u""), std::invalid_argument);
    EXPECT_THROW(Utils::XOROperator(u"", u""), std::invalid_argument);
}

TEST(UtilsXorTest, AcceptsAnOptionalStringFromTheCaller) {
    const std::optional<Utf16String> present = u"ab";
    const std::optional<Utf16String> absent;
    EXPECT_EQ(Utils::XOROperator(present, u"\x01"), u"`c");
    EXPECT_THROW(Utils::XOROperator(absent, u"\x01"), std::invalid_argument);
}

// --- Clock splits --------------------------------------------------------------------------

constexpr float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();
constexpr float INFINITE = std::numeric_limits<float>::infinity();

// The minutes are those within the hour, not the total: 3725 s is 62 whole minutes, which reads as
// 2, with 5 seconds left over.
struct ClockCase {
    float seconds;
    int minutes;
    int secondsInMinute;
};

TEST(UtilsClockTest, GetMinutesAndGetSeconds) {
    // Parts are truncated towards zero and keep the sign, so -3725 gives -2 and -5. The float 1e20
    // is really 100000002004087734272, whose remainder by 60 is 32: the seconds take their
    // remainder before converting to int, while the minutes convert first and so overflow.
    const std::vector<ClockCase> cases = {
        {0.0f, 0, 0},
        {3725.0f, 2, 5},
        {59.9f, 0, 59},
        {60.0f, 1, 0},
        {119.99f, 1, 59},
        {3600.0f, 0, 0},
        {3659.5f, 0, 59},
        {7199.5f, 59, 59},
        {-0.5f, 0, 0},
        {-59.9f, 0, -59},
        {-60.0f, -1, 0},
        {-3725.0f, -2, -5},
        // In 32-bit floats 1006632896 / 60 rounds up to 16777215 (exactly it is 16777214.93), so
        // the minutes read 15 where double arithmetic would give 14.
        {1006632896.0f, 15, 56},
        // Beyond an int, the minutes are INT_MIN % 60; the seconds of a NaN or infinity are
        // INT_MIN themselves.
        {1e20f, -8, 32},
        {NOT_A_NUMBER, -8, INT_MIN},
        {INFINITE, -8, INT_MIN},
        {-INFINITE, -8, INT_MIN},
    };
    for (const ClockCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "t = " << c.seconds);
        EXPECT_EQ(Utils::GetMinutes(c.seconds), c.minutes);
        EXPECT_EQ(Utils::GetSeconds(c.seconds), c.secondsInMinute);
    }
}

// Here hours is the running total and hoursInDay its remainder by 24: 90000 s is 25 hours, hence
// day 1, hour 1.
struct HoursCase {
    float seconds;
    int days;
    int hours;
    int hoursInDay;
};

TEST(UtilsClockTest, GetDaysGetHoursAndGetHoursInDay) {
    // Days and hours that do not fit an int become INT_MIN, and the hour in the day is then
    // INT_MIN % 24 = -8.
    const std::vector<HoursCase> cases = {
        {0.0f, 0, 0, 0},
        {3599.9f, 0, 0, 0},
        {3600.0f, 0, 1, 1},
        {86399.0f, 0, 23, 23},
        {86400.0f, 1, 24, 0},
        {90000.0f, 1, 25, 1},
        {-3600.0f, 0, -1, -1},
        {-90000.0f, -1, -25, -1},
        {1e20f, INT_MIN, INT_MIN, -8},
        {NOT_A_NUMBER, INT_MIN, INT_MIN, -8},
    };
    for (const HoursCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "t = " << c.seconds);
        EXPECT_EQ(Utils::GetDays(c.seconds), c.days);
        EXPECT_EQ(Utils::GetHours(c.seconds), c.hours);
        EXPECT_EQ(Utils::GetHoursInDay(c.seconds), c.hoursInDay);
    }
}

// The negative line doubles -2^31 hours because -2^31 itself still fits an int. Overflow in either
// direction gives INT_MIN.
TEST(UtilsClockTest, LargestIntConvertsAndTheNextFloatDoesNot) {
    // 2^31 - 128 is the largest float an int holds; 2^31 is the first that overflows.
    EXPECT_EQ(Utils::GetHours(-2147483648.0f * 3600.0f * 2.0f), INT_MIN);
    EXPECT_EQ(Utils::GetHours(2147483520.0f * 3600.0f), 2147483520);
    EXPECT_EQ(Utils::GetHours(2147483648.0f * 3600.0f), INT_MIN);
}

// --- Clock formats -------------------------------------------------------------------------

struct FormatCase {
    // Minutes in the FormatTime table, seconds in the FormatTimeSecond table.
    int value;
    const char* expected;
};

TEST(UtilsFormatTest, FormatTime) {
    // Below one hour the text is minutes and a fixed 00; from 60 on, an unpadded hour comes first.
    // Each part carries its own sign, and padding counts digits without it: -75 splits into -1 and
    // -15, while -5 becomes -05.
    const std::vector<FormatCase> cases = {
        {0, "00:00"},
        {5, "05:00"},
        {59, "59:00"},
        {60, "1:00:00"},
        {75, "1:15:00"},
        {600, "10:00:00"},
        {6000, "100:00:00"},
        {-5, "-05:00"},
        {-59, "-59:00"},
        {-60, "-1:00:00"},
        {-75, "-1:-15:00"},
        {-605, "-10:-05:00"},
        {INT_MAX, "35791394:07:00"},
        {INT_MIN, "-35791394:-08:00"},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "minutes = " << c.value);
        EXPECT_EQ(Utils::FormatTime(c.value), c.expected);
    }
}

TEST(UtilsFormatTest, FormatTimeSecond) {
    // The hour appears once it is not zero: -3599 has two parts, -3600 has three. For INT_MIN the
    // split is 596523 hours, 14 minutes and 8 seconds, each negative.
    const std::vector<FormatCase> cases = {
        {0, "00:00"},          {9, "00:09"},
        {75, "01:15"},         {3599, "59:59"},
        {3600, "1:00:00"},     {3675, "1:01:15"},
        {86399, "23:59:59"},   {360000, "100:00:00"},
        {-9, "00:-09"},        {-75, "-01:-15"},
        {-3599, "-59:-59"},    {-3600, "-1:00:00"},
        {-3675, "-1:-01:-15"}, {INT_MIN, "-596523:-14:-08"},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "seconds = " << c.value);
        EXPECT_EQ(Utils::FormatTimeSecond(c.value), c.expected);
    }
}

// --- Time since 2000 -----------------------------------------------------------------------

const system_clock::time_point EPOCH_2000 = sys_days{std::chrono::year{2000} / 1 / 1};

// The seconds count from the start of 2000, so times before it, the 1970 epoch included, are
// negative.
struct UnixTimeCase {
    const char* label;
    system_clock::time_point time;
    double seconds;
};

TEST(UtilsUnixTimeTest, CountsSecondsFromTheYear2000BothWays) {
    // These values are exactly representable as doubles, fractions included, which is why both
    // directions can be compared for equality. Leap day 2024 is 8825 days after the epoch, and
    // 8825 * 86400 = 762480000.
    const std::vector<UnixTimeCase> cases = {
        {"the epoch itself", EPOCH_2000, 0.0},
        {"a day, a second and a half later", EPOCH_2000 + 24h + 1500ms, 86401.5},
        {"a quarter second before", EPOCH_2000 - 250ms, -0.25},
        {"the 1970 epoch", system_clock::time_point{}, -946684800.0},
        {"leap day 2024", sys_days{std::chrono::year{2024} / 2 / 29}, 762480000.0},
    };
    for (const UnixTimeCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Utils::ConvertToUnixTime(c.time), c.seconds);
        EXPECT_EQ(Utils::ConvertFromUnixTime(c.seconds), c.time);
    }
}

TEST(UtilsUnixTimeTest, ConvertsFromSecondsToTheNearestTick) {
    const system_clock::time_point now = system_clock::now();
    const double seconds = Utils::ConvertToUnixTime(now);
    // The current time may need more digits than a double holds, so the round trip is given a
    // tolerance in both directions.
    const auto error = Utils::ConvertFromUnixTime(seconds) - now;
    // A double near 8e8 seconds resolves about a tenth of a microsecond.
    EXPECT_LE(std::chrono::abs(error), 1us);

    // 1.000000007 is a hair below 1000000007 ns as a double; truncating would lose a tick.
    EXPECT_EQ(Utils::ConvertFromUnixTime(1.000000007),
              EPOCH_2000 + std::chrono::round<system_clock::duration>(1s + 7ns));
}

TEST(UtilsUnixTimeTest, TimesTheClockCannotHoldThrow) {
    for (const double seconds : {std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::infinity(), 1e12, -1e12}) {
        SCOPED_TRACE(testing::Message() << "seconds = " << seconds);
        EXPECT_THROW(Utils::ConvertFromUnixTime(seconds), std::out_of_range);
    }
    // A value near the limit must still convert. With 64-bit nanosecond ticks the clock reaches
    // about 9.22e9 s past 1970, and this time lies about 8.95e9 s past it.
    EXPECT_EQ(Utils::ConvertFromUnixTime(8e9), EPOCH_2000 + std::chrono::seconds{8'000'000'000});
}

// --- Nonces --------------------------------------------------------------------------------

TEST(UtilsNonceTest, Sha256OfKnownVectors) {
    // The digest is expected as 64 lowercase hex digits. The last row holds multi-byte characters,
    // so it fixes that the UTF-8 bytes are what gets hashed.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"h\xC3\xA9llo \xF0\x9F\x98\x80",
         "a53c56966616f0ec3ed9db7ea07a6034430149528bbaba8966c284f9373669c2"},
    };
    for (const auto& [raw, digest] : cases) {
        SCOPED_TRACE(raw);
        EXPECT_EQ(Utils::GenerateSHA256NonceFromRawNonce(raw), digest);
    }
}

TEST(UtilsNonceTest, RandomStringRejectsNonPositiveLengths) {
    for (const int length : {0, -1, INT_MIN}) {
        SCOPED_TRACE(testing::Message() << "length = " << length);
        try {
            Utils::GenerateRandomString(length);
            ADD_FAILURE() << "no exception";
        } catch (const std::invalid_argument& error) {
            // The wording is compared too, so changing the message breaks this test.
            EXPECT_STREQ(error.what(), "Expected nonce to have positive length");
        }
    }
}

TEST(UtilsNonceTest, RandomStringHasTheLengthAndOnlyAlphabetCharacters) {
    // Ten digits, 25 capitals without W, 26 small letters and three marks make 64 characters; the
    // absence of W is also checked by itself below.
    const std::string alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVXYZabcdefghijklmnopqrstuvwxyz-._";
    // Lengths around the batch size of 16 and one long enough to need many batches.
    for (const int length : {1, 15, 16, 17, 32, 2000}) {
        SCOPED_TRACE(testing::Message() << "length = " << length);
        const std::string nonce = Utils::GenerateRandomString(length);
        ASSERT_EQ(nonce.size(), static_cast<std::size_t>(length));
        EXPECT_EQ(nonce.find_first_not_of(alphabet), std::string::npos) << nonce;
        EXPECT_EQ(nonce.find('W'), std::string::npos) << nonce;
    }
}

TEST(UtilsNonceTest, RandomStringsDifferAndUseTheWholeAlphabet) {
    EXPECT_NE(Utils::GenerateRandomString(32), Utils::GenerateRandomString(32));
    // 4000 uniform draws from 64 characters miss one with odds below 1e-25.
    const std::string nonce = Utils::GenerateRandomString(4000);
    // Samples the ends of the digit and letter ranges, both neighbours of the absent W and the
    // three marks.
    for (const char c : std::string_view{"09AVXZaz-._"}) {
        EXPECT_NE(nonce.find(c), std::string::npos) << "never drew '" << c << "'";
    }
}

// --- Materials -----------------------------------------------------------------------------

TEST(UtilsMaterialTest, InstanceIsAnIndependentCopy) {
    const auto shared = std::make_shared<engine::Material>();
    shared->name = "Skin";
    shared->shader = "unlit";
    shared->color = engine::Color{1.0f, 0.5f, 0.0f, 1.0f};
    shared->floats["_Glossiness"] = 0.25f;
    // A snapshot by value, kept to show later that the shared material did not change.
    const engine::Material original = *shared;

    const engine::MaterialPtr instance = Utils::CreateMaterialInstance(shared);
    ASSERT_NE(instance, nullptr);
    EXPECT_NE(instance.get(), shared.get());
    EXPECT_EQ(*instance, original);

    // Changes a plain field, an existing map entry and a new map entry, so an instance that shared
    // either map with its source would be noticed.
    instance->color = engine::Color{0.0f, 0.0f, 1.0f, 1.0f};
    instance->floats["_Glossiness"] = 0.9f;
    instance->colors["_EmissionColor"] = engine::Color{1.0f, 1.0f, 1.0f, 1.0f};
    EXPECT_EQ(*shared, original);
}

TEST(UtilsMaterialTest, NullMaterialThrows) {
    EXPECT_THROW(Utils::CreateMaterialInstance(nullptr), std::invalid_argument);
}

}  // namespace
