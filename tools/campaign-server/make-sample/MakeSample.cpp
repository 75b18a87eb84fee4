// Makes the media of a campaigns file: for every element whose `url` names a file of the
// server's own folder, a picture or a video of the promoted game, drawn here (see SampleArt).
//
//     make-sample --campaigns tools/campaign-server/sample/campaigns.json --out DIR [--force]
//
// DIR receives a copy of the campaigns file and the media, ready for
// `campaign-server --campaigns DIR/campaigns.json`. Files already there are kept unless
// --force; each is written under a temporary name and renamed, so an interrupted run never
// leaves half a file under a media name.

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "CampaignBook.h"
#include "MediaFolder.h"
#include "SampleArt.h"
#include "VideoWriter.h"
#include "platform/sdl/FrameBuffer.h"

namespace {

namespace fs = std::filesystem;

// A short loop at a few frames a second keeps the videos small and quick to make.
constexpr int VIDEO_FPS = 10;
// At 10 frames a second this makes 40 frames.
constexpr int VIDEO_SECONDS = 4;
constexpr int ICON_SIZE = 256;
// Posters and videos share these two sides, swapped between portrait and landscape. SampleArt
// measures in units of a 540th of the shorter side, so here one unit is one pixel.
constexpr int LONG_SIDE = 960;
constexpr int SHORT_SIDE = 540;

// The kind decides both which file endings are accepted and which drawing is made.
enum class Kind { Icon, Picture, Video };

struct Medium {
    Kind kind = Kind::Picture;
    int width = 0;
    int height = 0;
    const char* label = "";
};

// What element type `type` shows as, or nothing for a type the game ignores.
std::optional<Medium> MediumOf(const std::string& type) {
    if (type == "1") {
        return Medium{Kind::Icon, ICON_SIZE, ICON_SIZE, "icon"};
    }
    if (type == "4") {
        return Medium{Kind::Picture, SHORT_SIDE, LONG_SIDE, "portrait picture"};
    }
    if (type == "5") {
        return Medium{Kind::Picture, LONG_SIDE, SHORT_SIDE, "landscape picture"};
    }
    if (type == "6") {
        return Medium{Kind::Video, SHORT_SIDE, LONG_SIDE, "portrait video"};
    }
    if (type == "7") {
        return Medium{Kind::Video, LONG_SIDE, SHORT_SIDE, "landscape video"};
    }
    return std::nullopt;
}

// The extension comes separately because `file` is a temporary path ending in ".part". Finish
// comes first, so the drawing is complete before its pixels are saved.
void SavePicture(engine::FrameBuffer& picture, const fs::path& file, const std::string& extension) {
    picture.painter().Finish();
    if (extension == ".png") {
        picture.SavePng(file);
        return;
    }
    // Make lets only .png, .jpg and .jpeg through, so what arrives here is a JPEG; 90 is its
    // quality out of 100.
    if (IMG_SaveJPG(picture.surface(), file.c_str(), 90) != 0) {
        throw std::runtime_error(fmt::format("{}: cannot save: {}", file.string(), IMG_GetError()));
    }
}

// One canvas serves the whole video: PaintPoster repaints the full background for each frame, so
// nothing of the last one shows through.
void MakeVideo(const sample_art::GameArt& art, const Medium& medium, const fs::path& file) {
    engine::FrameBuffer picture(medium.width, medium.height);
    sample_art::VideoWriter video(file, medium.width, medium.height, VIDEO_FPS);
    constexpr int frames = VIDEO_FPS * VIDEO_SECONDS;
    for (int i = 0; i < frames; ++i) {
        // The phase runs from 0 to 39/40 and leaves out 1, which is where the next round of the
        // loop begins.
        sample_art::PaintPoster(picture.painter(), art,
                                static_cast<float>(i) / static_cast<float>(frames));
        picture.painter().Finish();
        // The pitch goes along because a row of the surface may take more bytes than its pixels
        // need.
        video.Add(static_cast<const std::uint8_t*>(picture.surface()->pixels),
                  picture.surface()->pitch);
    }
    video.Finish();
}

// `name` is the final media name and is used for the ending and the message; `file` is where the
// bytes go.
void Make(const sample_art::GameArt& art, const Medium& medium, const std::string& name,
          const fs::path& file) {
    const std::string extension = fs::path(name).extension().string();
    const bool picture = extension == ".png" || extension == ".jpg" || extension == ".jpeg";
    if (medium.kind == Kind::Video ? extension != ".mp4" : !picture) {
        throw std::runtime_error(fmt::format("{}: a {} needs a name ending in {}", name,
                                             medium.label,
                                             medium.kind == Kind::Video ? ".mp4" : ".png or .jpg"));
    }
    if (medium.kind == Kind::Video) {
        MakeVideo(art, medium, file);
        return;
    }
    engine::FrameBuffer canvas(medium.width, medium.height);
    if (medium.kind == Kind::Icon) {
        sample_art::PaintIcon(canvas.painter(), art);
    } else {
        // A still needs one moment of the loop. At 0.2 the middle rocket of Rocket Garden has just
        // left its pot: (0.2 / 0.7) squared is about 0.08 of the scene's height.
        sample_art::PaintPoster(canvas.painter(), art, 0.2f);
    }
    SavePicture(canvas, file, extension);
}

void CopyCampaigns(const fs::path& from, const fs::path& to) {
    // The temporary file lies in the target's own folder, so the rename stays within one file
    // system and replaces the target in one step. One left by an interrupted run is overwritten.
    const fs::path part = to.parent_path() / ("." + to.filename().string() + ".part");
    fs::copy_file(from, part, fs::copy_options::overwrite_existing);
    fs::rename(part, to);
}

int Run(const fs::path& campaigns, const fs::path& out, bool force) {
    // Loading comes first, so a campaigns file that fails its checks stops the run before a folder
    // is made.
    const campaign_server::CampaignBook book = campaign_server::CampaignBook::Load(campaigns);
    fs::create_directories(out);
    const fs::path copy = out / "campaigns.json";
    // When `out` is the campaigns file's own folder, both paths are the same file and no copy is
    // made. Otherwise the copy is renewed on each run, with or without --force.
    if (!fs::exists(copy) || !fs::equivalent(campaigns, copy)) {
        CopyCampaigns(campaigns, copy);
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    // One set for all apps, as their media share one folder. The first campaign to use a name
    // decides which game is drawn in it.
    std::set<std::string> done;
    for (const auto& [appId, list] : book.apps().items()) {
        for (const auto& campaign : list) {
            const sample_art::GameArt art =
                sample_art::ArtFor(campaign["pknId"].get<std::string>());
            for (const auto& element : campaign["arrImages"]) {
                const std::string name = element["url"];
                const std::optional<Medium> medium = MediumOf(element["type"]);
                // The insert stands last on purpose: an element with an absolute address or an
                // ignored type does not claim the name, so a later element can still have it made.
                if (name.find("://") != std::string::npos || !medium || !done.insert(name).second) {
                    continue;
                }
                // This is the server's own rule for names, so a file it would refuse to serve is
                // reported here, before the name becomes part of a path.
                if (!campaign_server::IsPlainMediaName(name)) {
                    throw std::runtime_error(
                        fmt::format("'{}' is not a plain file name for the media folder", name));
                }
                const fs::path file = out / name;
                if (fs::exists(file) && !force) {
                    std::cout << fmt::format("kept {}\n", name);
                    continue;
                }
                // The leading dot also keeps the unfinished file from being served, since the
                // server refuses such names.
                const fs::path part = out / ("." + name + ".part");
                Make(art, *medium, name, part);
                // Reached only when Make has returned without throwing; the rename also replaces
                // the old file under --force.
                fs::rename(part, file);
                std::cout << fmt::format("made {} ({}, {}x{}, {} bytes)\n", name, medium->label,
                                         medium->width, medium->height, fs::file_size(file));
            }
        }
    }
    IMG_Quit();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path campaigns;
    fs::path out;
    bool force = false;
    CLI::App cli("Makes the pictures and videos of a campaigns file for the campaign server");
    cli.add_option("--campaigns", campaigns, "JSON file of the campaigns of each app key")
        ->required()
        ->check(CLI::ExistingFile);
    // The folder need not exist yet, as Run creates it.
    cli.add_option("--out", out, "folder for the media and a copy of the campaigns file")
        ->required();
    cli.add_flag("--force", force, "make every file again, even those already there");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return cli.exit(error);
    }
    try {
        return Run(campaigns, out, force);
    } catch (const std::exception& error) {
        std::cerr << "make-sample: " << error.what() << "\n";
        return 2;
    }
}
