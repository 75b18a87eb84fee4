// Pictures from outside: PNG and JPEG decode to the colour and size they were written with;
// every file that cannot be used is logged by name and gives no texture, and a header that
// claims an enormous picture is refused before anything is decoded.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/media/MediaSamples.h"
#include "engine/media/Picture.h"
#include "platform/sdl/FrameBuffer.h"
#include "support/WorldFixture.h"

namespace {

using testing_support::PictureFormat;
using testing_support::WritePicture;

// Shares one setup among the tests here. Files are written under home, the pictures are loaded by
// path, and the fixture's log record is then checked. A new fixture object is built for each test,
// so the decoder is installed again before each body.
class PictureTest : public testing_support::WorldFixture {
  protected:
    PictureTest() { engine::InstallImageDecoder(); }

    std::filesystem::path File(const std::string& name) const { return home.Path() / name; }

    // The stream closes when it goes out of scope, so the file is complete before the caller loads
    // it. Binary mode keeps newline bytes as they are. An empty vector still creates a file, of
    // zero length, which the empty.png case needs.
    void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) const {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }

    // Stream buffer iterators take the bytes raw, where formatted reading would skip those that
    // look like white space.
    std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) const {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(PictureTest, PngAndJpegDecodeToTheirSizeAndColour) {
    // Red, green and blue all differ (0x30, 0x80, 0xC0), so a decoder that swapped two channels
    // would fail the checks below.
    WritePicture(File("icon.png"), 40, 30, 0xFF3080C0u, PictureFormat::Png);
    WritePicture(File("card.jpg"), 48, 64, 0xFF3080C0u, PictureFormat::Jpeg);
    for (const auto& [name, width, height] :
         {std::tuple{"icon.png", 40, 30}, std::tuple{"card.jpg", 48, 64}}) {
        SCOPED_TRACE(name);
        const engine::TexturePtr picture = engine::LoadPicture(File(name));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->width(), width);
        EXPECT_EQ(picture->height(), height);
        // The middle lies far from any edge. JPEG is lossy, so each channel may be off by 0.03,
        // about 7 steps of 255.
        const engine::Color centre = engine::Texture::Unpack(picture->At(width / 2, height / 2));
        EXPECT_NEAR(centre.r, 0x30 / 255.0f, 0.03f);
        EXPECT_NEAR(centre.g, 0x80 / 255.0f, 0.03f);
        EXPECT_NEAR(centre.b, 0xC0 / 255.0f, 0.03f);
    }
    EXPECT_EQ(CountLogs(engine::LogLevel::Error), 0);
}

// PNG: signature, then the header chunk's length, type, width and height.
std::vector<uint8_t> PngHeader(uint32_t width, uint32_t height) {
    std::vector<uint8_t> bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                               0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    // Both numbers go out highest byte first: 1080 is 0x438 and becomes 00 00 04 38.
    for (uint32_t value : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes.push_back(static_cast<uint8_t>(value >> shift));
        }
    }
    // The first five bytes complete the 13 the chunk announces: 8 bits a channel, colour type 6,
    // then compression, filter and interlace. The last four stand where the checksum goes and are
    // left zero.
    bytes.insert(bytes.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
    return bytes;
}

// JPEG: start, an application segment, then a progressive frame header with the size.
std::vector<uint8_t> JpegHeader(uint16_t width, uint16_t height) {
    // Segment lengths count their own two bytes: 6 covers the four letters, 11 the frame header.
    // An extra 0xFF before 0xC2 is legal fill that a reader must step over. Height comes before
    // width, the reverse of the parameters.
    return {0xFF,
            0xD8,
            0xFF,
            0xE0,
            0,
            6,
            'J',
            'F',
            'I',
            'F',
            0xFF,
            0xFF,
            0xC2,
            0,
            11,
            8,
            static_cast<uint8_t>(height >> 8),
            static_cast<uint8_t>(height),
            static_cast<uint8_t>(width >> 8),
            static_cast<uint8_t>(width),
            1,
            1,
            0x11,
            0};
}

TEST_F(PictureTest, TheSizeIsReadFromTheHeader) {
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        int width;
        int height;
    } cases[] = {
        {"png", PngHeader(1080, 1920), 1080, 1920},
        {"jpeg after an application segment", JpegHeader(640, 360), 640, 360},
        {"png that claims everything", PngHeader(0x7FFFFFFF, 1), 0x7FFFFFFF, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the header bytes exist here, so the size has to come without any pixel data.
        // 0x7FFFFFFF is the largest value an int width can hold.
        const engine::PictureSize size = engine::ReadPictureSize(std::as_bytes(std::span(c.bytes)));
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
    }
    const std::vector<uint8_t> header = PngHeader(10, 10);
    // 18 bytes end two bytes into the width, so a reader must check the length before it takes the
    // number.
    const std::vector<uint8_t> cut(header.begin(), header.begin() + 18);
    EXPECT_THROW(engine::ReadPictureSize(std::as_bytes(std::span(cut))), std::runtime_error);
    // The scan marker 0xDA comes before any frame header, so there is no size to find.
    const std::vector<uint8_t> noFrame{0xFF, 0xD8, 0xFF, 0xDA, 0, 2};
    EXPECT_THROW(engine::ReadPictureSize(std::as_bytes(std::span(noFrame))), std::runtime_error);
}

TEST_F(PictureTest, AFileThatCannotBeUsedIsLoggedAndGivesNothing) {
    WritePicture(File("good.png"), 64, 64, 0xFF20A040u);
    const std::vector<uint8_t> good = ReadBytes(File("good.png"));
    std::vector<uint8_t> garbage(4096);
    for (size_t i = 0; i < garbage.size(); ++i) {
        // A fixed formula gives the same noise on every run. The first byte is 0, so neither
        // format's signature can match.
        garbage[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    }
    std::vector<uint8_t> hugeJpeg = JpegHeader(60000, 60000);
    hugeJpeg.resize(2048, 0x55);
    std::vector<uint8_t> hugePng = PngHeader(100000, 100000);
    hugePng.resize(2048, 0);

    // Each reason is text the log message must contain. The 60 bytes of cut.png hold the whole
    // 33-byte start of a PNG, so its size can be read and the failure comes later; only the file's
    // name is expected there.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"empty.png", {}, "empty"},
        {"notes.png", {'h', 'e', 'l', 'l', 'o', '\n'}, "neither a PNG nor a JPEG"},
        {"noise.jpg", garbage, "neither a PNG nor a JPEG"},
        {"cut.png", std::vector<uint8_t>(good.begin(), good.begin() + 60), "cut.png"},
        {"huge.png", hugePng, "100000 x 100000"},
        {"huge.jpg", hugeJpeg, "60000 x 60000"},
        {"flat.png", PngHeader(0, 10), "0 x 10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(File(c.name), c.bytes);
        // Clearing first makes the count of one belong to this case alone. The count is asserted
        // because logs.back() needs an entry.
        logs.clear();
        EXPECT_EQ(engine::LoadPicture(File(c.name)), nullptr);
        ASSERT_EQ(CountLogs(engine::LogLevel::Error), 1);
        EXPECT_NE(logs.back().message.find(c.name), std::string::npos) << logs.back().message;
        EXPECT_NE(logs.back().message.find(c.reason), std::string::npos) << logs.back().message;
    }

    logs.clear();
    EXPECT_EQ(engine::LoadPicture(File("never-written.png")), nullptr);
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "never-written.png"));

    // Larger than the cap on the file itself.
    engine::PictureLimits small;
    // One byte below the file's real size. The same file loads under the default limits, so the
    // cap is what refused it.
    small.maxBytes = good.size() - 1;
    EXPECT_EQ(engine::LoadPicture(File("good.png"), small), nullptr);
    EXPECT_NE(engine::LoadPicture(File("good.png")), nullptr);
}

}  // namespace
