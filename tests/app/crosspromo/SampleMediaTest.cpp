// The sample campaigns' media as the sample maker leaves them: every file the sample names,
// pictures of the size their type is shown at and not blank, short small videos at a few
// frames a second, nothing half-written, and files already there kept.

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

extern "C" {
#include <libavformat/avformat.h>
}

#include "support/Program.h"
#include "support/Scratch.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Both sides start at 0, so a file that can't be read compares unequal to each expected size and
// fails the check instead of passing by accident.
struct Size {
    int width = 0;
    int height = 0;
};

// How each element type is shown: an icon, a portrait or landscape picture or video.
const std::map<std::string, Size> SIZE_OF_TYPE = {
    {"1", {256, 256}}, {"4", {540, 960}}, {"5", {960, 540}}, {"6", {540, 960}}, {"7", {960, 540}}};

struct Video {
    Size size;
    double seconds = 0.0;
    double fps = 0.0;
};

// Reads a video's header and stream data without decoding it to pictures for the caller. A file
// that won't open, or has no video stream, comes back with all fields at zero, which the caller's
// size and lower-bound checks then reject.
Video Probe(const fs::path& file) {
    AVFormatContext* format = nullptr;
    Video video;
    if (avformat_open_input(&format, file.c_str(), nullptr, nullptr) != 0) {
        return video;
    }
    // A failed avformat_open_input leaves nothing to close, hence the plain return above. From
    // here on the context is open, so both checks nest instead of returning early and every path
    // reaches avformat_close_input.
    if (avformat_find_stream_info(format, nullptr) >= 0) {
        const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (index >= 0) {
            const AVStream* stream = format->streams[index];
            video.size = {stream->codecpar->width, stream->codecpar->height};
            // The container's duration counts in units of 1/AV_TIME_BASE second: 4000000 becomes
            // 4.0. The cast comes first, as an integer division would drop the fraction.
            video.seconds = static_cast<double>(format->duration) / AV_TIME_BASE;
            video.fps = av_q2d(stream->avg_frame_rate);
        }
    }
    avformat_close_input(&format);
    return video;
}

// The picture's size and how many colours a coarse grid of its pixels shows.
std::pair<Size, size_t> Look(const fs::path& file) {
    // An undecodable picture returns a 0 by 0 size and no colours, so the test reports a mismatch
    // instead of crashing on a null surface.
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (loaded == nullptr) {
        return {};
    }
    // One fixed format of 4 bytes a pixel makes the x * 4 offset below right whatever the file's
    // own depth or palette. The converted surface is a separate one, so the loaded one can go at
    // once.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    std::set<uint32_t> colours;
    // Sampling each 16th pixel gives 16 x 16 = 256 samples for an icon and 60 x 34 = 2040 for a
    // 960 x 540 picture.
    for (int y = 0; y < argb->h; y += 16) {
        for (int x = 0; x < argb->w; x += 16) {
            uint32_t pixel = 0;
            // Rows are stepped by pitch, not by width * 4, because SDL may pad them.
            std::memcpy(&pixel, static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch + x * 4,
                        sizeof(pixel));
            colours.insert(pixel);
        }
    }
    // Copied out before the surface is freed, since w and h live in it.
    const Size size{argb->w, argb->h};
    SDL_FreeSurface(argb);
    return {size, colours.size()};
}

class SampleMediaTest : public ::testing::Test {
  protected:
    int MakeSample(const fs::path& campaigns, std::vector<std::string> extra = {}) {
        std::vector<std::string> arguments = {"--campaigns", campaigns.string(), "--out",
                                              out.string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return testing_support::RunProgram(MAKE_SAMPLE, arguments, scratch.Path() / "stderr");
    }

    // Needs the output folder to exist: directory_iterator throws on a missing one, so call this
    // after MakeSample.
    std::vector<fs::path> Leftovers() const {
        std::vector<fs::path> parts;
        for (const fs::directory_entry& entry : fs::directory_iterator(out)) {
            if (entry.path().extension() == ".part") {
                parts.push_back(entry.path());
            }
        }
        return parts;
    }

    testing_support::ScratchDir scratch;
    // Built from scratch, so it must stay declared after it; members are initialised in
    // declaration order.
    fs::path out = scratch.Path() / "sample";
};

TEST_F(SampleMediaTest, MakesEveryFileOfTheSampleAtItsTypesSizeAndKeepsThemAfterwards) {
    ASSERT_EQ(MakeSample(SAMPLE_CAMPAIGNS), 0)
        << testing_support::ReadAll(scratch.Path() / "stderr");
    EXPECT_EQ(testing_support::ReadAll(out / "campaigns.json"),
              testing_support::ReadAll(SAMPLE_CAMPAIGNS));
    const Json sample = Json::parse(testing_support::ReadAll(SAMPLE_CAMPAIGNS));
    std::set<std::string> types;
    std::map<fs::path, fs::file_time_type> written;
    for (const auto& [app, campaigns] : sample.items()) {
        for (const Json& campaign : campaigns) {
            for (const Json& element : campaign["arrImages"]) {
                const std::string type = element["type"];
                const fs::path file = out / element["url"].get<std::string>();
                types.insert(type);
                ASSERT_TRUE(fs::is_regular_file(file)) << file;
                written[file] = fs::last_write_time(file);
                // A type missing from the table makes at() throw, which fails the test rather than
                // skipping the element.
                const Size expected = SIZE_OF_TYPE.at(type);
                if (type == "6" || type == "7") {
                    const Video video = Probe(file);
                    EXPECT_EQ(video.size.width, expected.width) << file;
                    EXPECT_EQ(video.size.height, expected.height) << file;
                    EXPECT_GE(video.seconds, 3.0) << file;
                    EXPECT_LE(video.seconds, 5.0) << file;
                    EXPECT_GE(video.fps, 2.0) << file;
                    EXPECT_LE(video.fps, 15.0) << file;
                    EXPECT_LT(fs::file_size(file), 1u << 20) << file;
                } else {
                    const auto [size, colours] = Look(file);
                    EXPECT_EQ(size.width, expected.width) << file;
                    EXPECT_EQ(size.height, expected.height) << file;
                    // A picture of one flat colour would count 1 here.
                    EXPECT_GT(colours, 20u) << file << " looks blank";
                }
            }
        }
    }
    // The sample shows every kind of in-house ad.
    EXPECT_EQ(types, (std::set<std::string>{"1", "4", "5", "6", "7"}));
    EXPECT_TRUE(Leftovers().empty());

    // A second run into the same folder must succeed and leave the recorded write times unchanged.
    ASSERT_EQ(MakeSample(SAMPLE_CAMPAIGNS), 0);
    for (const auto& [file, time] : written) {
        EXPECT_EQ(fs::last_write_time(file), time) << file << " was made again";
    }
}

TEST_F(SampleMediaTest, RefusesNamesOutsideItsFolderAndMediaOfTheWrongKind) {
    struct Case {
        const char* what;
        Json element;
    };
    const std::vector<Case> cases = {
        {"a parent directory", {{"type", "1"}, {"url", "../escaped.png"}, {"name", "x.png"}}},
        {"a hidden name", {{"type", "1"}, {"url", ".escaped.png"}, {"name", "x.png"}}},
        {"a video as a picture", {{"type", "6"}, {"url", "video.png"}, {"name", "x.png"}}},
        {"a picture as a video", {{"type", "4"}, {"url", "picture.mp4"}, {"name", "x.mp4"}}},
    };
    for (const Case& c : cases) {
        // Json::array spells out the one-element lists, which braces alone could turn into the
        // element itself.
        const Json campaigns = {{"app", Json::array({{{"id", "c"},
                                                      {"pknId", "game.other"},
                                                      {"targetUrl", "https://x.example/"},
                                                      {"time", 1},
                                                      {"arrImages", Json::array({c.element})}}})}};
        const fs::path file = scratch.Path() / "campaigns.json";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the program reads it.
        std::ofstream(file) << campaigns.dump();
        EXPECT_EQ(MakeSample(file), 2) << c.what;
        // From the sample folder, "../escaped.png" would land here, directly in the scratch
        // folder.
        EXPECT_FALSE(fs::exists(scratch.Path() / "escaped.png")) << c.what;
        EXPECT_TRUE(Leftovers().empty()) << c.what;
        std::vector<fs::path> media;
        // The cases share one output folder, so a file left by one would fail the later ones too.
        for (const fs::directory_entry& entry : fs::directory_iterator(out)) {
            if (entry.path().filename() != "campaigns.json") {
                media.push_back(entry.path());
            }
        }
        // The streamed message is evaluated on failure alone, so front() is not called on an empty
        // list.
        EXPECT_TRUE(media.empty()) << c.what << ": " << media.front();
    }
}

}  // namespace
