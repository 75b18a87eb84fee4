// The game's own PNG writer: what it writes reads back through the platform's decoder as
// exactly the pixels given, see-through ones with their colour, and a save that fails leaves
// the picture that was there before.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/io/AtomicFile.h"
#include "engine/io/IoFaults.h"
#include "engine/render/PngEncoder.h"
#include "engine/render/Texture.h"
#include "platform/sdl/FrameBuffer.h"
#include "support/ErrorOf.h"
#include "support/Scratch.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;
using testing_support::ErrorOf;

// The colour type byte of IHDR: after the signature, the chunk's length and type, the width,
// the height and the bit depth.
constexpr std::size_t COLOUR_TYPE_AT = 8 + 8 + 4 + 4 + 1;

class PngEncoderTest : public testing::Test {
  protected:
    PngEncoderTest() { InstallImageDecoder(); }
    ~PngEncoderTest() override { IoFaults::Clear(); }

    static TexturePtr Decode(const std::vector<std::uint8_t>& png) {
        return Texture::Decode(std::as_bytes(std::span(png)));
    }

    testing_support::ScratchDir scratch;
};

// The first pixel that differs, or none.
std::string FirstDifference(const Texture& decoded, const std::vector<std::uint32_t>& pixels,
                            int width, std::ptrdiff_t stride) {
    for (int y = 0; y < decoded.height(); ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t expected = pixels[static_cast<std::size_t>(y * stride + x)];
            if (decoded.At(x, y) != expected) {
                return "(" + std::to_string(x) + ", " + std::to_string(y) +
                       "): " + std::to_string(decoded.At(x, y)) + " instead of " +
                       std::to_string(expected);
            }
        }
    }
    return "";
}

// The types of the chunks after the signature, walking their lengths; "broken" when a length
// runs past the end.
std::vector<std::string> ChunkTypes(const std::vector<std::uint8_t>& png) {
    std::vector<std::string> types;
    std::size_t at = 8;
    while (at + 12 <= png.size()) {
        const std::size_t length = std::size_t{png[at]} << 24 | std::size_t{png[at + 1]} << 16 |
                                   std::size_t{png[at + 2]} << 8 | std::size_t{png[at + 3]};
        types.emplace_back(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                           png.begin() + static_cast<std::ptrdiff_t>(at + 8));
        at += 12 + length;
    }
    if (at != png.size()) {
        types.emplace_back("broken");
    }
    return types;
}

enum class Alpha { Opaque, SeeThrough };

struct RoundTrip {
    const char* name;
    int width;
    int height;
    int padding;  // pixels past each row's end, which are not the picture's
    Alpha alpha;
    int dataChunks = 1;
};

// Random colours make every filter's byte arithmetic wrap around; a see-through picture has
// fully transparent pixels with colours that must survive as well. The padding is made
// transparent, so an opaque picture is only written as RGB when the padding is ignored.
std::vector<std::uint32_t> Pixels(const RoundTrip& c) {
    std::mt19937 random(static_cast<unsigned>(c.width * 7919 + c.height));
    const std::ptrdiff_t stride = c.width + c.padding;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(stride * c.height), 0x00ABCDEFu);
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            auto value = static_cast<std::uint32_t>(random());
            if (c.alpha == Alpha::Opaque) {
                value |= 0xFF000000u;
            } else if (x % 3 == 0) {
                value &= 0x00FFFFFFu;
            }
            pixels[static_cast<std::size_t>(y * stride + x)] = value;
        }
    }
    return pixels;
}

class PngRoundTripTest : public PngEncoderTest, public testing::WithParamInterface<RoundTrip> {};

TEST_P(PngRoundTripTest, DecodesToTheSamePixels) {
    const RoundTrip& c = GetParam();
    const std::vector<std::uint32_t> pixels = Pixels(c);
    const std::ptrdiff_t stride = c.width + c.padding;
    const std::vector<std::uint8_t> png =
        PngEncoder::Encode({c.width, c.height, pixels.data(), stride});

    std::vector<std::string> chunks{"IHDR"};
    chunks.insert(chunks.end(), c.dataChunks, "IDAT");
    chunks.emplace_back("IEND");
    EXPECT_EQ(ChunkTypes(png), chunks);
    ASSERT_GT(png.size(), COLOUR_TYPE_AT);
    EXPECT_EQ(png[COLOUR_TYPE_AT], c.alpha == Alpha::Opaque ? 2 : 6);
    const TexturePtr decoded = Decode(png);
    ASSERT_EQ(decoded->width(), c.width);
    ASSERT_EQ(decoded->height(), c.height);
    EXPECT_EQ(FirstDifference(*decoded, pixels, c.width, stride), "");
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PngRoundTripTest,
    testing::Values(RoundTrip{"OnePixel", 1, 1, 0, Alpha::Opaque},
                    RoundTrip{"OneSeeThroughPixel", 1, 1, 0, Alpha::SeeThrough},
                    RoundTrip{"OneColumn", 1, 9, 0, Alpha::SeeThrough},
                    RoundTrip{"OneRow", 7, 1, 0, Alpha::Opaque},
                    RoundTrip{"OddWidthOpaque", 13, 5, 0, Alpha::Opaque},
                    RoundTrip{"OddWidthSeeThrough", 13, 5, 0, Alpha::SeeThrough},
                    // 1 + 3 × 331 and 1 + 4 × 331 bytes a row: neither divides into anything.
                    RoundTrip{"PrimeWidth", 331, 17, 0, Alpha::Opaque},
                    RoundTrip{"PrimeWidthSeeThrough", 331, 17, 0, Alpha::SeeThrough},
                    RoundTrip{"PaddedRows", 10, 6, 3, Alpha::Opaque},
                    RoundTrip{"PaddedRowsSeeThrough", 10, 6, 3, Alpha::SeeThrough},
                    // Noise does not compress: its data takes more than one chunk.
                    RoundTrip{"LargerThanOneDataChunk", 640, 480, 0, Alpha::SeeThrough, 2}),
    [](const testing::TestParamInfo<RoundTrip>& test) { return std::string(test.param.name); });

TEST_F(PngEncoderTest, APictureWithoutPixelsOrWithOverlappingRowsIsRefused) {
    const std::vector<std::uint32_t> pixels(16, 0xFF000000u);
    for (const PixelRows& bad :
         {PixelRows{0, 4, pixels.data(), 4}, PixelRows{4, 0, pixels.data(), 4},
          PixelRows{4, 4, nullptr, 4}, PixelRows{4, 4, pixels.data(), 3}}) {
        EXPECT_THROW(PngEncoder::Encode(bad), std::invalid_argument)
            << bad.width << "x" << bad.height << " stride " << bad.stride;
    }
}

TEST_F(PngEncoderTest, SavingIntoADirectoryThatIsNotThereNamesTheFile) {
    const std::vector<std::uint32_t> pixels(4, 0xFF112233u);
    const fs::path file = scratch.Path() / "missing" / "shot.png";
    const std::string error = ErrorOf([&] { PngEncoder::Save(file, {2, 2, pixels.data(), 2}); });
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_NE(error.find(std::strerror(ENOENT)), std::string::npos) << error;
}

struct SaveFault {
    const char* name;
    IoFault fault;
    const char* cause;
};

class PngSaveFaultTest : public PngEncoderTest, public testing::WithParamInterface<SaveFault> {};

// Whatever step of the write fails, even a crash in the middle of it, the picture saved
// before stays whole under its name.
TEST_P(PngSaveFaultTest, AFailedSaveKeepsTheOldPicture) {
    const fs::path file = scratch.Path() / "report.png";
    const std::vector<std::uint32_t> before(std::size_t{12} * 8, 0xFF204060u);
    PngEncoder::Save(file, {12, 8, before.data(), 12});
    const std::optional<std::string> old = AtomicFile::ReadAll(file);
    ASSERT_TRUE(old);

    const std::vector<std::uint32_t> after(std::size_t{12} * 8, 0x80FF0000u);
    IoFaults::Inject(GetParam().fault);
    const std::string error = ErrorOf([&] { PngEncoder::Save(file, {12, 8, after.data(), 12}); });
    IoFaults::Clear();

    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().cause), std::string::npos) << error;
    EXPECT_EQ(AtomicFile::ReadAll(file), old);
    const TexturePtr kept = Texture::Load(file);
    EXPECT_EQ(kept->pixels(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, PngSaveFaultTest,
    testing::Values(SaveFault{"DiskFull", IoFault::Failure("report.png", IoStep::Write, ENOSPC),
                              std::strerror(ENOSPC)},
                    SaveFault{"LostWrite", IoFault::Failure("report.png", IoStep::Sync, EIO),
                              std::strerror(EIO)},
                    SaveFault{"ReadOnlyDirectory",
                              IoFault::Failure("report.png", IoStep::Rename, EROFS),
                              std::strerror(EROFS)},
                    SaveFault{"CrashHalfWay", IoFault::Crash("report.png", 40), "crash"}),
    [](const testing::TestParamInfo<SaveFault>& test) { return std::string(test.param.name); });

// The frame buffer's rows go to the encoder straight from its surface.
TEST_F(PngEncoderTest, AFrameBufferSavesWhatItsPainterDrew) {
    FrameBuffer picture(37, 23, 1);
    picture.painter().Clear(Color(0.2f, 0.4f, 0.6f, 0.5f));
    picture.painter().FillCircle({18.5f, 11.5f}, 9.0f, Color(1.0f, 0.8f, 0.0f));
    picture.painter().DrawLine({0, 0}, {37, 23}, Color(0.0f, 0.0f, 0.0f, 0.75f), 2.0f);
    const fs::path file = scratch.Path() / "frame.png";
    picture.SavePng(file);

    const TexturePtr saved = Texture::Load(file);
    ASSERT_EQ(saved->width(), 37);
    ASSERT_EQ(saved->height(), 23);
    int differing = 0;
    for (int y = 0; y < 23; ++y) {
        for (int x = 0; x < 37; ++x) {
            differing += saved->At(x, y) != picture.PixelAt(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_NE(saved->At(18, 11), saved->At(1, 20));  // the drawing is there, not only a fill
}

}  // namespace
