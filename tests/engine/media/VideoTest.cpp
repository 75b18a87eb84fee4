// Videos: frames come at the video's own timestamps, scaled into the box with black bars,
// looping from the first frame; a player on a canvas runs on real time; every file that does
// not play ends in a reason, never a crash.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/media/MediaSamples.h"
#include "engine/media/VideoDecoder.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "support/WorldFixture.h"

namespace {

using engine::VideoDecoder;
using testing_support::FrameOfGrey;
using testing_support::VideoSample;
using testing_support::WriteVideo;

class VideoTest : public testing_support::WorldFixture {
  protected:
    std::filesystem::path File(const std::string& name) const { return home.Path() / name; }

    std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) const {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) const {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }

    static int FrameShown(const engine::TexturePtr& picture) {
        return picture ? FrameOfGrey(picture->At(picture->width() / 2, picture->height() / 2)) : -1;
    }

    // Waits until the decoder has settled on playing, ending or failing.
    static VideoDecoder::State Settled(VideoDecoder& decoder) {
        (void)decoder.TakeDue(-1.0, true);
        return decoder.state();
    }
};

TEST_F(VideoTest, FramesAreDueAtTheVideosOwnRateAndLoop) {
    WriteVideo(File("ten.mp4"), VideoSample{.frames = 10, .framesPerSecond = 10});
    for (const bool loop : {true, false}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        VideoDecoder decoder(File("ten.mp4"), {.loop = loop});
        struct Step {
            double time;
            int frame;  // -1: nothing new is due
        };
        std::vector<Step> steps{{0.0, 0}, {0.05, -1}, {0.12, 1}, {0.37, 3}, {0.97, 9}};
        if (loop) {
            steps.insert(steps.end(), {{1.02, 0}, {1.27, 2}, {2.07, 0}});
        } else {
            steps.insert(steps.end(), {{1.02, -1}, {5.0, -1}});
        }
        for (const Step& step : steps) {
            SCOPED_TRACE(step.time);
            EXPECT_EQ(FrameShown(decoder.TakeDue(step.time, true)), step.frame);
        }
        EXPECT_EQ(decoder.state(),
                  loop ? VideoDecoder::State::Playing : VideoDecoder::State::Ended);
        EXPECT_EQ(decoder.error(), "");
    }
}

TEST_F(VideoTest, PicturesAreFittedIntoTheBoxBetweenBlackBars) {
    WriteVideo(File("wide.mp4"), VideoSample{.width = 64, .height = 36, .frames = 2});
    const struct {
        int boxWidth, boxHeight;
        int width, height;  // of the texture
        int barX, barY;     // a pixel that must be a black bar, or -1
    } cases[] = {
        {100, 100, 100, 100, 50, 5},   // letterboxed: 100 x 56 in the middle
        {200, 36, 200, 36, 10, 18},    // pillarboxed: 64 x 36 in the middle
        {0, 0, 64, 36, -1, -1},        // the video's own size
        {540, 304, 540, 304, -1, -1},  // the landscape view at 540 x 960
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.boxWidth);
        VideoDecoder decoder(File("wide.mp4"), {.width = c.boxWidth, .height = c.boxHeight});
        const engine::TexturePtr picture = decoder.TakeDue(0.0, true);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->width(), c.width);
        EXPECT_EQ(picture->height(), c.height);
        EXPECT_EQ(FrameShown(picture), 0);
        EXPECT_EQ(picture->At(c.width / 2, c.height / 2) >> 24, 0xFFu) << "opaque";
        if (c.barX >= 0) {
            EXPECT_EQ(picture->At(c.barX, c.barY), 0xFF000000u);
        }
    }
}

TEST_F(VideoTest, AFileThatDoesNotPlayFailsWithAReason) {
    WriteVideo(File("good.mp4"), VideoSample{.frames = 8});
    const std::vector<uint8_t> good = ReadBytes(File("good.mp4"));
    std::vector<uint8_t> noise(8192);
    for (size_t i = 0; i < noise.size(); ++i) {
        noise[i] = static_cast<uint8_t>((i * 2654435761u) >> 11);
    }
    const std::string playlist = "#EXTM3U\n#EXTINF:1,\nfile:///etc/passwd\n";
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"empty.mp4", {}, "not a video"},
        {"notes.mp4", {'n', 'o', 't', ' ', 'a', ' ', 'v', 'i', 'd', 'e', 'o', '\n'}, "not a video"},
        {"noise.mp4", noise, "not a video"},
        {"playlist.mp4", {playlist.begin(), playlist.end()}, "not a video"},
        // The index of a plain MP4 comes last: without it nothing can be found.
        {"cut.mp4", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2),
         "no picture stream"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(File(c.name), c.bytes);
        VideoDecoder decoder(File(c.name), {});
        EXPECT_EQ(Settled(decoder), VideoDecoder::State::Failed);
        EXPECT_NE(decoder.error().find(c.reason), std::string::npos) << decoder.error();
        EXPECT_EQ(decoder.TakeDue(10.0, true), nullptr);
    }
    VideoDecoder missing(File("never-written.mp4"), {});
    EXPECT_EQ(Settled(missing), VideoDecoder::State::Failed);

    // Pictures larger than the decoder takes are refused before one is decoded.
    VideoDecoder large(File("good.mp4"), {.maxSide = 32});
    EXPECT_EQ(Settled(large), VideoDecoder::State::Failed);
    EXPECT_NE(large.error().find("32 pixels a side"), std::string::npos) << large.error();
}

TEST_F(VideoTest, AFileCutShortPlaysTheFramesItHas) {
    WriteVideo(File("whole.mp4"), VideoSample{.frames = 20, .faststart = true});
    const std::vector<uint8_t> whole = ReadBytes(File("whole.mp4"));
    WriteBytes(File("cut.mp4"),
               std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() * 6 / 10));
    VideoDecoder decoder(File("cut.mp4"), {.loop = false});
    int last = -1;
    for (double t = 0.0; t < 3.0; t += 0.1) {
        if (const engine::TexturePtr picture = decoder.TakeDue(t, true)) {
            last = FrameShown(picture);
        }
    }
    EXPECT_EQ(decoder.state(), VideoDecoder::State::Ended) << decoder.error();
    EXPECT_GT(last, 2);
    EXPECT_LT(last, 19);
}

TEST_F(VideoTest, AContainerThatClaimsHugePicturesStillGivesTheRealOnes) {
    WriteVideo(File("small.mp4"), VideoSample{.frames = 4});
    std::vector<uint8_t> bytes = ReadBytes(File("small.mp4"));
    // The sample entry gives the pictures' width and height 24 bytes after its type.
    const std::string entry = "mp4v";
    const auto at = std::search(bytes.begin(), bytes.end(), entry.begin(), entry.end());
    ASSERT_NE(at, bytes.end());
    const auto size = at + 4 + 24;
    std::fill(size, size + 4, uint8_t{0xFF});
    WriteBytes(File("huge.mp4"), bytes);
    // The codec's own header wins over the container's 65535 x 65535: nothing is made at
    // the claimed size.
    VideoDecoder decoder(File("huge.mp4"), {});
    const engine::TexturePtr picture = decoder.TakeDue(0.0, true);
    ASSERT_NE(picture, nullptr) << decoder.error();
    EXPECT_EQ(picture->width(), 64);
    EXPECT_EQ(picture->height(), 36);
}

class VideoPlayerTest : public VideoTest {
  protected:
    VideoPlayerTest() {
        engine::Screen::SetSize(540, 960);
        engine::Canvas* canvas = engine::UiFactory::CreateCanvas("Canvas");
        engine::RectTransform* media = engine::RectTransform::Create("Media", canvas->gameObject());
        media->SetSizeDelta({1080.0f, 608.0f});
        engine::GameObject* object = media->gameObject();
        image = object->AddComponent<engine::RawImage>();
        player = object->AddComponent<engine::VideoPlayer>();
        player->targetImage = image;
    }

    engine::RawImage* image = nullptr;
    engine::VideoPlayer* player = nullptr;
};

TEST_F(VideoPlayerTest, PlaysOnRealTimeAtTheSizeOnScreen) {
    WriteVideo(File("ten.mp4"), VideoSample{.frames = 10, .framesPerSecond = 10});
    player->url = File("ten.mp4");
    // Off until the first frame comes, so it shows nothing before.
    image->SetEnabled(false);
    player->Play();
    engine::Time::SetTimeScale(0.0f);
    Step(1);
    ASSERT_NE(image->texture, nullptr);
    EXPECT_TRUE(image->enabled());
    EXPECT_EQ(image->texture->width(), 540);
    EXPECT_EQ(image->texture->height(), 304);
    EXPECT_EQ(FrameShown(image->texture), 0);
    // Frames of 1/60 s: the frame due at 32/60 s is the sixth.
    Step(32);
    EXPECT_EQ(FrameShown(image->texture), 5);
    Step(37);  // past the end, round to the start again: 69/60 s is 0.15 s into the second pass
    EXPECT_EQ(FrameShown(image->texture), 1);
    EXPECT_NEAR(player->time(), 70.0 / 60.0, 1e-4);

    // Stopped with its object, started again from the first frame.
    player->gameObject()->SetActive(false);
    EXPECT_FALSE(player->isPlaying());
    player->gameObject()->SetActive(true);
    player->Play();
    Step(1);
    EXPECT_EQ(FrameShown(image->texture), 0);
    EXPECT_EQ(CountLogs(engine::LogLevel::Error), 0);
}

TEST_F(VideoPlayerTest, AFileThatDoesNotPlayIsLoggedAndReported) {
    WriteBytes(File("notes.mp4"), {'h', 'i', '\n'});
    std::vector<std::string> reasons;
    player->errorReceived = [&reasons](const std::string& reason) { reasons.push_back(reason); };
    image->texture = std::make_shared<engine::Texture>(2, 2, engine::Color::white());
    player->url = File("notes.mp4");
    player->Play();
    for (int i = 0; i < 600 && player->isPlaying(); ++i) {
        Step(1);
    }
    EXPECT_FALSE(player->isPlaying());
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_NE(reasons[0].find("not a video"), std::string::npos);
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "notes.mp4"));
    EXPECT_EQ(image->texture, nullptr);
    EXPECT_FALSE(image->enabled());
    Step(5);
    EXPECT_EQ(reasons.size(), 1u);
}

}  // namespace
