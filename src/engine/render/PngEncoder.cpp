#include "engine/render/PngEncoder.h"

// Lets deflate read from const rows.
#define ZLIB_CONST
#include <zlib.h>

#include <array>
#include <exception>
#include <new>
#include <stdexcept>
#include <string_view>

#include <fmt/format.h>

#include "engine/io/AtomicFile.h"

namespace engine {
namespace {

constexpr std::array<std::uint8_t, 8> SIGNATURE = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t COLOUR_RGB = 2;
constexpr std::uint8_t COLOUR_RGBA = 6;
constexpr std::uint8_t FILTER_UP = 2;
// Measured on the simulator's report (1080×1560 of charts and text): levels 1 to 3 cost the
// same and 3 makes the smallest file of them; from 4 on deflate takes twice the time for a
// file a quarter smaller, which a picture kept on the disk does not need.
constexpr int DEFLATE_LEVEL = 3;
// How much compressed data one IDAT chunk carries: the stream is cut into chunks of this size
// as it comes out of deflate, so no picture is too large for the format's chunk length.
constexpr std::size_t IDAT_BYTES = std::size_t{1} << 20;

void Put32(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value >> 24);
    at[1] = static_cast<std::uint8_t>(value >> 16);
    at[2] = static_cast<std::uint8_t>(value >> 8);
    at[3] = static_cast<std::uint8_t>(value);
}

void Append32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.resize(out.size() + 4);
    Put32(out.data() + out.size() - 4, value);
}

// Starts a chunk: its length (filled in by EndChunk) and type. Returns where its data starts.
std::size_t BeginChunk(std::vector<std::uint8_t>& out, std::string_view type) {
    Append32(out, 0);
    out.insert(out.end(), type.begin(), type.end());
    return out.size();
}

// Ends the chunk whose data starts at `start` and runs to the end of `out`: its length, and
// the CRC over its type and data.
void EndChunk(std::vector<std::uint8_t>& out, std::size_t start) {
    const std::size_t length = out.size() - start;
    Put32(out.data() + start - 8, static_cast<std::uint32_t>(length));
    const uLong crc = ::crc32_z(::crc32_z(0L, nullptr, 0), out.data() + start - 4, length + 4);
    Append32(out, static_cast<std::uint32_t>(crc));
}

bool Opaque(const PixelRows& picture) {
    for (int y = 0; y < picture.height; ++y) {
        const std::uint32_t* row = picture.pixels + y * picture.stride;
        for (int x = 0; x < picture.width; ++x) {
            if ((row[x] >> 24) != 0xFF) {
                return false;
            }
        }
    }
    return true;
}

// One row in the file's byte order (R, G, B and, with four channels, A).
void Unpack(const std::uint32_t* row, int width, int channels, std::uint8_t* bytes) {
    for (int x = 0; x < width; ++x) {
        const std::uint32_t argb = row[x];
        bytes[0] = static_cast<std::uint8_t>(argb >> 16);
        bytes[1] = static_cast<std::uint8_t>(argb >> 8);
        bytes[2] = static_cast<std::uint8_t>(argb);
        if (channels == 4) {
            bytes[3] = static_cast<std::uint8_t>(argb >> 24);
        }
        bytes += channels;
    }
}

// Owns a deflate stream; the compressed bytes go straight into IDAT chunks at the end of `out`.
class Deflater {
  public:
    explicit Deflater(std::vector<std::uint8_t>& out) : out_(out) {
        if (::deflateInit2(&stream_, DEFLATE_LEVEL, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) !=
            Z_OK) {
            throw std::bad_alloc();
        }
        try {
            Open();
        } catch (...) {
            ::deflateEnd(&stream_);
            throw;
        }
    }
    ~Deflater() { ::deflateEnd(&stream_); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    void Add(const std::uint8_t* bytes, std::size_t size) {
        stream_.next_in = bytes;
        stream_.avail_in = static_cast<uInt>(size);
        while (stream_.avail_in > 0) {
            Run(Z_NO_FLUSH);
        }
    }

    void Finish() {
        while (Run(Z_FINISH) != Z_STREAM_END) {
        }
        Close();
    }

  private:
    int Run(int flush) {
        if (stream_.avail_out == 0) {
            Close();
            Open();
        }
        const int result = ::deflate(&stream_, flush);
        if (result == Z_STREAM_ERROR) {
            throw std::logic_error("the PNG encoder's deflate stream is broken");
        }
        return result;
    }

    void Open() {
        start_ = BeginChunk(out_, "IDAT");
        out_.resize(start_ + IDAT_BYTES);
        stream_.next_out = out_.data() + start_;
        stream_.avail_out = static_cast<uInt>(IDAT_BYTES);
    }

    void Close() {
        out_.resize(start_ + (IDAT_BYTES - stream_.avail_out));
        EndChunk(out_, start_);
    }

    std::vector<std::uint8_t>& out_;
    z_stream stream_{};
    std::size_t start_ = 0;
};

}  // namespace

std::vector<std::uint8_t> PngEncoder::Encode(const PixelRows& picture) {
    if (picture.width <= 0 || picture.height <= 0 || picture.pixels == nullptr) {
        throw std::invalid_argument(
            fmt::format("cannot encode an empty {}x{} picture", picture.width, picture.height));
    }
    if (picture.stride < picture.width) {
        throw std::invalid_argument(
            fmt::format("rows of {} pixels {} pixels apart", picture.width, picture.stride));
    }
    const int channels = Opaque(picture) ? 3 : 4;
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * channels;

    std::vector<std::uint8_t> out(SIGNATURE.begin(), SIGNATURE.end());
    // Flat pictures shrink to a small part of their raw size.
    out.reserve(rowBytes * static_cast<std::size_t>(picture.height) / 8 + 1024);
    const std::size_t header = BeginChunk(out, "IHDR");
    Append32(out, static_cast<std::uint32_t>(picture.width));
    Append32(out, static_cast<std::uint32_t>(picture.height));
    // 8 bits a channel, deflate, adaptive filters, no interlacing.
    out.insert(out.end(), {8, channels == 3 ? COLOUR_RGB : COLOUR_RGBA, 0, 0, 0});
    EndChunk(out, header);

    // Every row is filtered Up, each byte less the one above it: the flat paper, the bars and
    // the backgrounds turn into runs of zeros. On the report that makes a smaller file than no
    // filter or Sub, and Paeth is no smaller; trying them all on every row, as a general
    // encoder does, is what made saving slow.
    std::vector<std::uint8_t> above(rowBytes, 0);  // the first row's "above" is zeros
    std::vector<std::uint8_t> current(rowBytes);
    std::vector<std::uint8_t> filtered(rowBytes + 1);
    filtered[0] = FILTER_UP;
    {
        Deflater deflater(out);
        for (int y = 0; y < picture.height; ++y) {
            Unpack(picture.pixels + y * picture.stride, picture.width, channels, current.data());
            for (std::size_t i = 0; i < rowBytes; ++i) {
                filtered[i + 1] = static_cast<std::uint8_t>(current[i] - above[i]);
            }
            deflater.Add(filtered.data(), filtered.size());
            above.swap(current);
        }
        deflater.Finish();
    }
    EndChunk(out, BeginChunk(out, "IEND"));
    return out;
}

void PngEncoder::Save(const std::filesystem::path& path, const PixelRows& picture) {
    try {
        AtomicFile::Write(path, Encode(picture));
    } catch (const std::exception& error) {
        throw std::runtime_error(
            fmt::format("{}: cannot save the picture: {}", path.string(), error.what()));
    }
}

}  // namespace engine
