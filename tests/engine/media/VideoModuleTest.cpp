// The video module's loader: the first place that holds a module of this build's version
// wins; anything else (no file, not a library, another version, no entry) is passed over, and
// when nothing loads the reason names every file tried with the loader's own words.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/media/VideoModule.h"
#include "support/Scratch.h"

namespace {

using engine::VideoModule;

TEST(VideoModuleTest, TheFirstPlaceWithAModuleOfThisVersionWins) {
    const testing_support::ScratchDir dir;
    const std::filesystem::path missing = dir.Path() / "libsa_video_ffmpeg.so";
    const std::filesystem::path text = dir.Path() / "notes.so";
    std::ofstream(text) << "not a library\n";
    const std::vector<std::vector<std::filesystem::path>> lists{
        {VIDEO_MODULE},
        {missing, VIDEO_MODULE},
        {text, STALE_VIDEO_MODULE, NAMELESS_VIDEO_MODULE, VIDEO_MODULE},
    };
    for (const auto& candidates : lists) {
        SCOPED_TRACE(candidates.front().string());
        const VideoModule module(candidates);
        ASSERT_NE(module.codec(), nullptr) << module.error();
        EXPECT_EQ(module.codec()->version, engine::VIDEO_CODEC_VERSION);
        EXPECT_EQ(module.error(), "");
    }
}

TEST(VideoModuleTest, NothingLoadingNamesEachFileTriedAndWhy) {
    const testing_support::ScratchDir dir;
    const std::filesystem::path missing = dir.Path() / "libsa_video_ffmpeg.so";
    const std::filesystem::path text = dir.Path() / "notes.so";
    std::ofstream(text) << "not a library\n";
    const std::string stale = "(version " + std::to_string(engine::VIDEO_CODEC_VERSION + 1) +
                              ", not " + std::to_string(engine::VIDEO_CODEC_VERSION) + ")";
    const struct {
        std::filesystem::path file;
        std::string why;  // the loader's words, or the version check's
    } cases[] = {
        {missing, "cannot open shared object file"},
        {text, "notes.so"},
        {STALE_VIDEO_MODULE, stale},
        {NAMELESS_VIDEO_MODULE, "undefined symbol: SaVideoCodecTable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        const VideoModule alone({c.file});
        EXPECT_EQ(alone.codec(), nullptr);
        EXPECT_NE(alone.error().find("videos cannot be decoded"), std::string::npos);
        EXPECT_NE(alone.error().find(c.file.string()), std::string::npos) << alone.error();
        EXPECT_NE(alone.error().find(c.why), std::string::npos) << alone.error();
    }
    std::vector<std::filesystem::path> all;
    for (const auto& c : cases) {
        all.push_back(c.file);
    }
    const VideoModule none(all);
    EXPECT_EQ(none.codec(), nullptr);
    for (const auto& c : cases) {
        EXPECT_NE(none.error().find(c.file.string()), std::string::npos) << none.error();
        EXPECT_NE(none.error().find(c.why), std::string::npos) << none.error();
    }
    EXPECT_EQ(VideoModule({}).codec(), nullptr);
}

}  // namespace
