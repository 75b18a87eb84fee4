/*
 * Turns one UTF-8 string into a framed byte stream and back. Write checks the text first, then
 * emits the fixed header, the length, the bytes and the end mark in one pass. Read walks the same
 * sequence through a Cursor whose offset moves forward with each read, so the order of its calls
 * is the format. Both directions share the constants below, so a change to one of them changes
 * what is written and what is accepted together.
 */
#include "engine/io/BinaryStringStream.h"

#include <cstddef>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/io/Utf8.h"

namespace engine {
namespace {

constexpr std::uint8_t STREAM_HEADER = 0x00;
constexpr std::uint8_t OBJECT_STRING = 0x06;
constexpr std::uint8_t MESSAGE_END = 0x0B;
constexpr std::int32_t ROOT_ID = 1;
constexpr std::int32_t HEADER_ID = -1;
constexpr std::int32_t MAJOR_VERSION = 1;
constexpr std::int32_t MINOR_VERSION = 0;
constexpr std::int32_t OBJECT_ID = 1;
// Five groups of seven bits give 35 bits, enough for the 31 bits of MAX_LENGTH; four would stop at
// 28.
constexpr std::size_t MAX_LENGTH_BYTES = 5;
constexpr std::size_t MAX_LENGTH = std::numeric_limits<std::int32_t>::max();

// Shifting the value puts the low byte first whatever the byte order of the machine. The unsigned
// copy makes -1 come out as FF FF FF FF.
void PutInt32(std::vector<std::uint8_t>& out, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>(bits >> shift));
    }
}

[[noreturn]] void Malformed(std::string_view problem) {
    throw std::runtime_error(fmt::format("not a binary string stream: {}", problem));
}

// Reads the stream front to back; every read names what it expected when the data runs out.
class Cursor {
  public:
    // The cursor keeps a view and no copy, so the bytes must outlive it.
    explicit Cursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint8_t Byte(std::string_view what) {
        if (offset_ >= bytes_.size()) {
            Malformed(fmt::format("the data ends before the {} at offset {}", what, offset_));
        }
        return bytes_[offset_++];
    }

    std::int32_t Int32(std::string_view what) {
        // The offset never passes the size, so this subtraction cannot wrap, even at the end of
        // the data.
        if (bytes_.size() - offset_ < 4) {
            Malformed(fmt::format("the data ends inside the {} at offset {}", what, offset_));
        }
        std::uint32_t bits = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            // Widened before the shift: a byte would otherwise be promoted to a signed int, and
            // the last shift of 24 could reach its sign bit.
            bits |= static_cast<std::uint32_t>(bytes_[offset_++]) << shift;
        }
        return static_cast<std::int32_t>(bits);
    }

    void Expect(std::string_view what, std::int32_t expected) {
        const std::size_t at = offset_;
        if (const std::int32_t value = Int32(what); value != expected) {
            Malformed(fmt::format("{} at offset {} is {}, expected {}", what, at, value, expected));
        }
    }

    void ExpectRecord(std::string_view what, std::uint8_t expected) {
        const std::size_t at = offset_;
        if (const std::uint8_t type = Byte(what); type != expected) {
            Malformed(
                fmt::format("expected the {} (record type 0x{:02X}) at offset {}, found 0x{:02X}",
                            what, expected, at, type));
        }
    }

    // The 7-bit variable-length integer of a string's byte count.
    std::size_t Length() {
        const std::size_t at = offset_;
        // 64 bits: five groups of seven bits do not fit in a 32-bit size_t.
        std::uint64_t length = 0;
        for (std::size_t k = 0; k < MAX_LENGTH_BYTES; ++k) {
            const std::uint8_t byte = Byte("string length");
            // Low group first: the bytes AC 02 give 0x2C + (2 << 7) = 44 + 256 = 300.
            length |= static_cast<std::uint64_t>(byte & 0x7F) << (7 * k);
            if ((byte & 0x80) == 0) {
                if (length > MAX_LENGTH) {
                    Malformed(fmt::format("the string length at offset {} is over 2^31-1", at));
                }
                return static_cast<std::size_t>(length);
            }
        }
        // Reached when the fifth byte still has its high bit set. A length padded with empty
        // groups, such as 80 00 for zero, is accepted.
        Malformed(fmt::format("the string length at offset {} is longer than 5 bytes", at));
    }

    std::string Text(std::size_t length) {
        // Checked before the string is built, so a false length near 2^31 allocates nothing.
        if (bytes_.size() - offset_ < length) {
            Malformed(
                fmt::format("the string of {} bytes at offset {} goes past the end of the "
                            "data ({} bytes)",
                            length, offset_, bytes_.size()));
        }
        std::string text(reinterpret_cast<const char*>(bytes_.data() + offset_), length);
        offset_ += length;
        return text;
    }

    std::size_t Offset() const { return offset_; }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t offset_ = 0;
};

}  // namespace

std::vector<std::uint8_t> BinaryStringStream::Write(std::string_view utf8) {
    if (const auto invalid = FindInvalidUtf8(utf8)) {
        throw std::invalid_argument(fmt::format(
            "a binary string stream holds UTF-8; byte {} of the text is not", *invalid));
    }
    if (utf8.size() > MAX_LENGTH) {
        throw std::invalid_argument("a binary string stream holds at most 2^31-1 bytes of text");
    }
    std::vector<std::uint8_t> out;
    // The 28 bytes are the most the framing takes: 1 + 16 for the header, 1 + 4 for the object, 5
    // for the length and 1 for the end.
    out.reserve(utf8.size() + 28);
    out.push_back(STREAM_HEADER);
    PutInt32(out, ROOT_ID);
    PutInt32(out, HEADER_ID);
    PutInt32(out, MAJOR_VERSION);
    PutInt32(out, MINOR_VERSION);
    out.push_back(OBJECT_STRING);
    PutInt32(out, OBJECT_ID);
    std::size_t length = utf8.size();
    // The high bit says that another group follows. 300 gives AC, then 2 is left and goes out
    // below as 02; a length under 0x80, zero included, skips the loop and takes one byte.
    while (length >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(length | 0x80));
        length >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(length));
    out.insert(out.end(), utf8.begin(), utf8.end());
    out.push_back(MESSAGE_END);
    return out;
}

std::string BinaryStringStream::Read(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) {
        Malformed("the data is empty");
    }
    Cursor cursor(bytes);
    cursor.ExpectRecord("stream header", STREAM_HEADER);
    cursor.Expect("RootId", ROOT_ID);
    cursor.Expect("HeaderId", HEADER_ID);
    cursor.Expect("MajorVersion", MAJOR_VERSION);
    cursor.Expect("MinorVersion", MINOR_VERSION);
    cursor.ExpectRecord("string object", OBJECT_STRING);
    cursor.Expect("ObjectId", OBJECT_ID);
    const std::size_t length = cursor.Length();
    // Taken before Text moves the cursor, so that the error can give a position in the whole
    // stream and not just in the text.
    const std::size_t textOffset = cursor.Offset();
    std::string text = cursor.Text(length);
    if (const auto invalid = FindInvalidUtf8(text)) {
        Malformed(fmt::format("the string has invalid UTF-8 at offset {}", textOffset + *invalid));
    }
    cursor.ExpectRecord("message end", MESSAGE_END);
    return text;
}

}  // namespace engine
