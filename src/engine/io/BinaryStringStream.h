#pragma once
// One string as a binary serialisation stream: the wrapping the save file and the
// cross-promotion cache keep their text in. Three records, integers little-endian:
//   0x00 stream header: RootId 1, HeaderId -1, MajorVersion 1, MinorVersion 0 (4 bytes each)
//   0x06 string object: ObjectId 1 (4 bytes), the UTF-8 byte count as a 7-bit variable-length
//        integer (1 to 5 bytes, low bits first), the UTF-8 bytes
//   0x0B message end
// Files are written over without being truncated, so bytes after the end record are normal
// and are ignored.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class BinaryStringStream {
  public:
    // The stream holding `utf8`; throws std::invalid_argument when it is not valid UTF-8.
    static std::vector<std::uint8_t> Write(std::string_view utf8);

    // The string of a stream; throws std::runtime_error with a one-line reason when the bytes
    // are not such a stream.
    static std::string Read(std::span<const std::uint8_t> bytes);
};

}  // namespace engine
