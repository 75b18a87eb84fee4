/*
 * Pins down, byte by byte, the stream that BinaryStringStream puts around one string: a fixed
 * header, a variable-length size, the UTF-8 text and a closing 0x0B. Expected streams are
 * assembled by hand from HEADER and small byte lists, so a mistake shared by Write and Read cannot
 * cancel itself out. Round trips then show that Read returns what Write was given, and a table of
 * damaged streams shows that Read names the part that is wrong.
 */
#include "engine/io/BinaryStringStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using engine::BinaryStringStream;

// 22 bytes in all, with integers stored low byte first. The fields start at offsets 0, 1, 5, 9,
// 13, 17 and 18, and the length prefix follows at 22; the tests below use these offsets as plain
// numbers.
const Bytes HEADER = {
    0x00,                    // stream header
    0x01, 0x00, 0x00, 0x00,  // RootId 1
    0xFF, 0xFF, 0xFF, 0xFF,  // HeaderId -1
    0x01, 0x00, 0x00, 0x00,  // MajorVersion 1
    0x00, 0x00, 0x00, 0x00,  // MinorVersion 0
    0x06,                    // string object
    0x01, 0x00, 0x00, 0x00,  // ObjectId 1
};

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

Bytes AsBytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// Text of `length` bytes that contains NUL characters and every other ASCII value.
std::string Filler(std::size_t length) {
    std::string text(length, '\0');
    for (std::size_t i = 0; i < length; ++i) {
        // 7 and 128 share no factor, so all 128 values occur before the pattern repeats: 0, 7, 14
        // and so on, with 19 * 7 = 133 wrapping to 5. Values stay below 128, so the text is valid
        // UTF-8 at any length.
        text[i] = static_cast<char>((i * 7) % 128);
    }
    return text;
}

TEST(BinaryStringStreamTest, ANewPlayersRecordMakesA103ByteStream) {
    const std::string record =
        R"({"coin":0,"level":1,"exp":0,"countExp":0,"skins":[1],"hats":[0],"tutorials":[]})";
    // The prefix byte 79 and the total of 103 below depend on this size: 22 header bytes + 1
    // prefix byte + 79 of text + 1 end byte.
    ASSERT_EQ(record.size(), 79u);

    const Bytes stream = BinaryStringStream::Write(record);
    EXPECT_EQ(stream.size(), 103u);
    EXPECT_EQ(stream, Concat({HEADER, {79}, AsBytes(record), {0x0B}}));
    EXPECT_EQ(BinaryStringStream::Read(stream), record);
}

TEST(BinaryStringStreamTest, TheLengthPrefixGrowsSevenBitsAtATime) {
    struct Case {
        std::size_t length;
        Bytes prefix;
    };
    // Each prefix byte holds seven bits, lowest first, and its top bit says that another follows.
    // 300 is 2 * 128 + 44, so it becomes 44 + 0x80 = 0xAC and then 0x02. The other lengths sit on
    // both sides of the points where a byte is added.
    const std::vector<Case> cases = {
        {0, {0x00}},
        {1, {0x01}},
        {127, {0x7F}},
        {128, {0x80, 0x01}},
        {300, {0xAC, 0x02}},
        {16383, {0xFF, 0x7F}},
        {16384, {0x80, 0x80, 0x01}},
        {2097151, {0xFF, 0xFF, 0x7F}},
        {2097152, {0x80, 0x80, 0x80, 0x01}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string text = Filler(c.length);
        const Bytes stream = BinaryStringStream::Write(text);
        // An ASSERT because the slice below would run past the end of a stream that is too short.
        ASSERT_EQ(stream.size(), HEADER.size() + c.prefix.size() + c.length + 1);
        EXPECT_EQ(Bytes(stream.begin() + 22, stream.begin() + 22 + c.prefix.size()), c.prefix);
        EXPECT_EQ(stream.back(), 0x0B);
        EXPECT_EQ(BinaryStringStream::Read(stream), text);
    }
}

TEST(BinaryStringStreamTest, NulCharactersAndMultiByteTextSurviveTheTrip) {
    // The explicit lengths keep the NULs, which would end a plain literal. The last text has 8
    // characters in 14 bytes, with sequences of two, three and four bytes.
    const std::vector<std::string> texts = {
        std::string("\0", 1),
        std::string("a\0b\0\0", 5),
        "caf\xC3\xA9 \xE2\x98\x83 \xF0\x9F\x98\x80",
    };
    for (const std::string& text : texts) {
        const Bytes stream = BinaryStringStream::Write(text);
        // Offset 22 holds the whole prefix only because these texts are shorter than 128 bytes.
        EXPECT_EQ(stream[22], text.size());  // the prefix counts bytes, not characters
        EXPECT_EQ(BinaryStringStream::Read(stream), text);
    }
}

TEST(BinaryStringStreamTest, BytesAfterTheEndRecordAreIgnored) {
    // A shorter record written over a longer one, from the first byte, without truncating.
    Bytes file = BinaryStringStream::Write(Filler(200));
    const Bytes shorter = BinaryStringStream::Write("short");
    std::copy(shorter.begin(), shorter.end(), file.begin());
    // The 29 bytes of the short stream cover the start of a 225-byte one, leaving 196 old bytes
    // after the new end record.
    EXPECT_EQ(BinaryStringStream::Read(file), "short");
}

TEST(BinaryStringStreamTest, MalformedStreamsAreRefusedWithAOneLineReason) {
    const Bytes good = BinaryStringStream::Write("abc");
    // Returns a copy of the good stream with one byte changed, so each case has a single fault.
    const auto with = [&](std::size_t offset, std::uint8_t value) {
        Bytes bytes = good;
        bytes[offset] = value;
        return bytes;
    };
    struct Case {
        const char* label;
        Bytes bytes;
        std::string reason;
    };
    // The two five-byte lengths differ on purpose: 0x0F at the end gives 2^32-1, over the limit,
    // while 0x07 gives exactly 2^31-1, which is allowed but exceeds the bytes left. In the last
    // row a length of 1 splits the pair C3 A9; the byte after the text is then no end record
    // either, yet UTF-8 is the reason expected, so the text has to be checked first.
    const std::vector<Case> cases = {
        {"empty", {}, "empty"},
        {"another record first", with(0, 0x01), "stream header"},
        {"cut in the header", Bytes(good.begin(), good.begin() + 10),
         "ends inside the MajorVersion at offset 9"},
        {"RootId 2", with(1, 0x02), "RootId at offset 1 is 2, expected 1"},
        {"HeaderId 0",
         Concat({Bytes(good.begin(), good.begin() + 5),
                 {0, 0, 0, 0},
                 Bytes(good.begin() + 9, good.end())}),
         "HeaderId"},
        {"MajorVersion 2", with(9, 0x02), "MajorVersion"},
        {"MinorVersion 1", with(13, 0x01), "MinorVersion"},
        {"no string record", with(17, 0x07), "string object"},
        {"ObjectId 3", with(18, 0x03), "ObjectId"},
        {"no string at all", Concat({Bytes(good.begin(), good.begin() + 17), {0x0B}}),
         "string object"},
        {"length prefix of six bytes", Concat({HEADER, {0x80, 0x80, 0x80, 0x80, 0x80, 0x00}}),
         "longer than 5 bytes"},
        {"length over 2^31-1", Concat({HEADER, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}}), "2^31-1"},
        {"cut in the length prefix", Concat({HEADER, {0x80}}), "string length"},
        {"length past the end", Concat({HEADER, {50}, AsBytes("abc"), {0x0B}}), "past the end"},
        {"five-byte length past the end",
         Concat({HEADER, {0xFF, 0xFF, 0xFF, 0xFF, 0x07}, AsBytes("abc")}), "past the end"},
        {"no end record", Bytes(good.begin(), good.end() - 1), "message end"},
        {"another end record", with(good.size() - 1, 0x0C), "message end"},
        {"invalid UTF-8 byte", Concat({HEADER, {3, 'a', 0xFF, 'c', 0x0B}}), "UTF-8"},
        {"overlong NUL", Concat({HEADER, {2, 0xC0, 0x80, 0x0B}}), "UTF-8"},
        {"UTF-16 surrogate", Concat({HEADER, {3, 0xED, 0xA0, 0x80, 0x0B}}), "UTF-8"},
        {"sequence cut by the length", Concat({HEADER, {1, 0xC3, 0xA9, 0x0B}}), "UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        try {
            BinaryStringStream::Read(c.bytes);
            ADD_FAILURE() << "read without an error";
        } catch (const std::runtime_error& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
            // The reason has to fit on one line, whatever bytes the stream held.
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        }
    }
}

TEST(BinaryStringStreamTest, OnlyUtf8TextCanBeWritten) {
    // E9 is a Latin-1 letter; in UTF-8 it opens a three-byte sequence that never comes. Write
    // throws invalid_argument, which a handler for the runtime_error of Read does not catch.
    EXPECT_THROW(BinaryStringStream::Write("caf\xE9"), std::invalid_argument);
}

}  // namespace
