// A program whose video module is not where it is looked for: every video fails with the
// reason, as a broken file does, and nothing crashes; the player logs it with the first video
// only, while each screen that tried one hears the reason and carries on without it.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/media/MediaSamples.h"
#include "engine/media/VideoDecoder.h"
#include "engine/media/VideoModule.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "support/WorldFixture.h"

namespace {

using engine::VideoDecoder;
using engine::VideoModule;

constexpr const char* MISSING = "cannot open shared object file";

class NoVideoModuleTest : public testing_support::WorldFixture {
  protected:
    NoVideoModuleTest() { testing_support::WriteVideo(video); }

    // Only the first test of the program chooses; the others find it chosen and tried.
    const bool chose = VideoModule::LookFor({home.Path() / "libsa_video_ffmpeg.so"});

    const std::filesystem::path video = home.Path() / "ten.mp4";
};

TEST_F(NoVideoModuleTest, EveryVideoFailsWithTheFileLookedForAndTheLoadersWords) {
    if (chose) {
        EXPECT_EQ(VideoModule::SharedFailure(), "") << "nothing is loaded before a video opens";
    }
    for (int i = 0; i < 2; ++i) {
        VideoDecoder decoder(video, {});
        EXPECT_EQ(decoder.TakeDue(10.0, true), nullptr);
        EXPECT_EQ(decoder.state(), VideoDecoder::State::Failed);
        EXPECT_NE(decoder.error().find("libsa_video_ffmpeg.so"), std::string::npos)
            << decoder.error();
        EXPECT_NE(decoder.error().find(MISSING), std::string::npos) << decoder.error();
        EXPECT_EQ(decoder.error(), VideoModule::SharedFailure());
    }
    EXPECT_FALSE(VideoModule::LookFor({}));
}

TEST_F(NoVideoModuleTest, PlayersHearTheReasonButItIsLoggedOnce) {
    engine::Canvas* canvas = engine::UiFactory::CreateCanvas("Canvas");
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        engine::RectTransform* media = engine::RectTransform::Create("Media", canvas->gameObject());
        media->SetSizeDelta({200.0f, 100.0f});
        auto* image = media->gameObject()->AddComponent<engine::RawImage>();
        image->texture = std::make_shared<engine::Texture>(2, 2, engine::Color::white());
        auto* player = media->gameObject()->AddComponent<engine::VideoPlayer>();
        player->targetImage = image;
        player->url = video;
        std::string reason;
        player->errorReceived = [&reason](const std::string& why) { reason = why; };
        player->Play();
        for (int frame = 0; frame < 600 && player->isPlaying(); ++frame) {
            Step(1);
        }
        EXPECT_FALSE(player->isPlaying());
        EXPECT_NE(reason.find(MISSING), std::string::npos) << reason;
        EXPECT_EQ(image->texture, nullptr);
        EXPECT_FALSE(image->enabled());
    }
    EXPECT_EQ(CountLogs(engine::LogLevel::Error), 1);
    EXPECT_TRUE(Logged(engine::LogLevel::Error, MISSING));
}

}  // namespace
