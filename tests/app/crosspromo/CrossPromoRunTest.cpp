// The game played headless against the development campaign server, as a player's first
// launches would meet it: the first run asks for the campaign list, downloads the media one
// after the other and, with the other networks out of ads, shows an in-house interstitial at
// the end of the match, reported to the server and to attribution; the next run finds it all
// on the device and downloads nothing; a run without a network offers nothing and keeps it all.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ServerProcess.h"
#include "support/Program.h"
#include "support/Scratch.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Held on every media answer, so downloads that overlapped would end together and downloads
// one after the other end at least this far apart.
constexpr double MEDIA_DELAY = 0.25;
// The match of arena "3" with this seed and no input ends well within this; the interstitial
// comes a second later.
const char* const SEED = "7";
constexpr double MATCH_RUN_SECONDS = 80.0;
// Long enough for the start-up wait, the list and every download.
constexpr double DOWNLOAD_RUN_SECONDS = 15.0;

// The sample's media in list order, with the campaign each belongs to.
struct Medium {
    std::string name;
    std::string type;
    std::string campId;
    std::string pknId;
};

std::vector<Medium> SampleMedia() {
    std::vector<Medium> media;
    const Json sample = Json::parse(testing_support::ReadAll(SAMPLE_CAMPAIGNS));
    for (const Json& campaign : sample.at("slidearena-desktop")) {
        for (const Json& element : campaign["arrImages"]) {
            media.push_back({element["name"], element["type"], campaign["id"], campaign["pknId"]});
        }
    }
    return media;
}

std::vector<Json> Kind(const std::vector<Json>& trace, const char* kind) {
    std::vector<Json> lines;
    for (const Json& line : trace) {
        if (line["kind"] == kind) {
            lines.push_back(line);
        }
    }
    return lines;
}

std::vector<Json> MediaRequests(const std::vector<Json>& trace) {
    std::vector<Json> lines;
    for (const Json& line : Kind(trace, "http")) {
        if (line["url"].get<std::string>().find("/media/") != std::string::npos) {
            lines.push_back(line);
        }
    }
    return lines;
}

std::vector<Json> Lines(const fs::path& file) {
    std::vector<Json> lines;
    std::ifstream in(file);
    for (std::string text; std::getline(in, text);) {
        lines.push_back(Json::parse(text));
    }
    return lines;
}

std::optional<Json> FirstShow(const std::vector<Json>& trace) {
    for (const Json& line : trace) {
        if (line["kind"] == "crosspromo" && line["op"] == "show") {
            return line;
        }
    }
    return std::nullopt;
}

class CrossPromoRunTest : public ::testing::Test {
  protected:
    CrossPromoRunTest() {
        EXPECT_EQ(testing_support::RunProgram(MAKE_SAMPLE,
                                              {"--campaigns", SAMPLE_CAMPAIGNS, "--out",
                                               (scratch.Path() / "sample").string()},
                                              scratch.Path() / "make-sample.err"),
                  0);
        server = std::make_unique<crosspromo_test::ServerProcess>(
            scratch.Path() / "sample" / "campaigns.json", scratch.Path(),
            std::vector<std::string>{"--media-delay", std::to_string(MEDIA_DELAY)});
    }

    // A headless run on arena "3" with the other networks' fill at 0 and interstitials from
    // the first level on; its trace.
    // With `script`, its steps are the run's input.
    std::vector<Json> Play(const std::string& name, double seconds, const char* network = "detect",
                           const Json& script = nullptr) {
        const fs::path dir = scratch.Path() / name;
        fs::create_directories(dir);
        const Json config = {
            {"crosspromo", {{"base_url", server->BaseUrl()}}},
            {"ads", {{"mediation", {{"rewarded_fill", 0}, {"interstitial_fill", 0}}}}},
            {"remote_config", {{"values", {{"ads_unlock", "0"}}}}},
            {"device", {{"network", network}}}};
        std::ofstream(dir / "config.json") << config.dump();
        std::vector<std::string> arguments = {"--headless",
                                              "--scene",
                                              "3",
                                              "--seed",
                                              SEED,
                                              "--max-seconds",
                                              std::to_string(seconds),
                                              "--trace",
                                              (dir / "t.jsonl").string(),
                                              "--data-dir",
                                              data.string(),
                                              "--config",
                                              (dir / "config.json").string()};
        if (!script.is_null()) {
            std::ofstream(dir / "script.json") << script.dump();
            arguments.insert(arguments.end(), {"--script", (dir / "script.json").string()});
        }
        EXPECT_EQ(testing_support::RunProgram(SA_PROGRAM, arguments, dir / "stderr"), 0)
            << testing_support::ReadAll(dir / "stderr");
        return testing_support::ReadTrace(dir / "t.jsonl");
    }

    // Every media file in the data directory, by name, with its bytes.
    std::map<std::string, std::string> MediaOnDevice() const {
        std::map<std::string, std::string> files;
        for (const Medium& medium : SampleMedia()) {
            if (fs::exists(data / medium.name)) {
                files[medium.name] = testing_support::ReadAll(data / medium.name);
            }
        }
        return files;
    }

    testing_support::ScratchHome scratch;
    fs::path data = scratch.Path() / "data";
    std::unique_ptr<crosspromo_test::ServerProcess> server;
};

TEST_F(CrossPromoRunTest, FirstRunFetchesTheListDownloadsOneByOneAndShowsAnInHouseInterstitial) {
    const std::vector<Json> trace = Play("first", MATCH_RUN_SECONDS);
    const std::vector<Medium> media = SampleMedia();

    // The list: asked once with the game's own app key, answered with the sample's campaigns.
    const std::vector<std::string> requests = server->Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0], "GET /api/camp/get?appId=slidearena-desktop&os=2 200 3 campaign(s)");
    const std::vector<Json> http = Kind(trace, "http");
    ASSERT_FALSE(http.empty());
    EXPECT_EQ(http[0]["url"], server->BaseUrl() + "/api/camp/get?appId=slidearena-desktop&os=2");
    EXPECT_EQ(http[0]["status"], 200);
    // It comes after the start-up's 4 s of real time.
    EXPECT_GE(http[0]["rt"].get<double>(), 4.0);

    // The media: every one, in list order, each written before the next is asked for.
    const std::vector<Json> downloads = MediaRequests(trace);
    ASSERT_EQ(downloads.size(), media.size());
    std::vector<Json> written;
    for (const Json& line : Kind(trace, "crosspromo")) {
        if (line["op"] == "media") {
            written.push_back(line);
        }
    }
    ASSERT_EQ(written.size(), media.size());
    for (size_t i = 0; i < media.size(); ++i) {
        EXPECT_EQ(downloads[i]["url"], server->BaseUrl() + "/media/" + media[i].name);
        EXPECT_EQ(downloads[i]["status"], 200) << media[i].name;
        EXPECT_EQ(written[i]["name"], media[i].name);
        EXPECT_EQ(written[i]["result"], "written") << media[i].name;
        if (i + 1 < media.size()) {
            EXPECT_LE(written[i]["frame"].get<int>(), downloads[i + 1]["frame"].get<int>());
        }
        EXPECT_EQ(testing_support::ReadAll(data / media[i].name),
                  testing_support::ReadAll(scratch.Path() / "sample" / media[i].name))
            << media[i].name;
    }
    // The server answered them at least the hold apart: never two at once.
    const std::vector<double> times = server->Times();
    ASSERT_GE(times.size(), media.size() + 1);
    for (size_t i = 2; i <= media.size(); ++i) {
        EXPECT_GE(times[i] - times[i - 1], MEDIA_DELAY * 0.9) << requests[i];
    }
    EXPECT_TRUE(fs::is_regular_file(data / "ads_inhouse_data.dat"));

    // The end of the match asks for an interstitial; only the in-house network has one.
    std::optional<Json> asked;
    std::optional<Json> shown;
    for (const Json& line : trace) {
        if (!asked && line["kind"] == "ad" && line.value("op", "") == "ShowInterstitial") {
            asked = line;
        }
        if (!shown && line["kind"] == "crosspromo" && line["op"] == "show") {
            shown = line;
        }
    }
    ASSERT_TRUE(asked);
    EXPECT_EQ((*asked)["network"], "OrbiAdsController");
    ASSERT_TRUE(shown);
    EXPECT_EQ((*shown)["ad"], "interstitial");
    EXPECT_TRUE((*shown)["shown"].get<bool>());
    const std::string type = (*shown)["type"];
    ASSERT_TRUE(type == "4" || type == "5") << type;
    EXPECT_EQ((*shown)["template"], type == "5" ? "landscape" : "vertical");
    const std::string campId = (*shown)["campId"];
    const Medium* medium = nullptr;
    for (const Medium& candidate : media) {
        if (candidate.campId == campId && candidate.type == type) {
            medium = &candidate;
        }
    }
    ASSERT_NE(medium, nullptr) << campId;
    EXPECT_EQ((*shown)["name"], medium->name);

    // Its impression reached the server with the game's fields in order...
    std::string deviceId = testing_support::ReadAll(data / "device_id");
    deviceId.erase(deviceId.find_last_not_of(" \n") + 1);
    const Json report = {{"appId", "slidearena-desktop"},
                         {"deviceId", deviceId},
                         {"campId", campId},
                         {"os", 2},
                         {"act", 1},
                         {"type", std::stoi(type)}};
    const std::vector<std::string> all = server->Await(media.size() + 2);
    ASSERT_EQ(all.size(), media.size() + 2);
    EXPECT_EQ(all.back(), "POST /api/camp/update 200 " + report.dump());
    const std::vector<Json> posts = [&] {
        std::vector<Json> lines;
        for (const Json& line : http) {
            if (line["method"] == "POST") {
                lines.push_back(line);
            }
        }
        return lines;
    }();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0]["url"], server->BaseUrl() + "/api/camp/update");
    EXPECT_EQ(posts[0]["status"], 200);

    // ...and attribution has it under the promoted game.
    const std::vector<Json> attribution = Lines(data / "attribution.jsonl");
    ASSERT_EQ(attribution.size(), 1u);
    EXPECT_EQ(attribution[0]["app"], medium->pknId);
    EXPECT_EQ(attribution[0]["campaign"], "adinhouse_interstitial");
    EXPECT_EQ(attribution[0]["params"],
              Json::parse(R"([["af_ad_type", "interstitial"], ["af_siteid", "game.slidearena"]])"));

    // The game went on after it: frames kept coming to the end of the run.
    EXPECT_GT(trace.back()["frame"].get<int>(), (*shown)["frame"].get<int>() + 600);
    for (const Json& line : Kind(trace, "log")) {
        EXPECT_NE(line["level"], "error") << line.dump();
    }
}

TEST_F(CrossPromoRunTest, NextRunsFindTheMediaOnTheDeviceAndOfflineOfferNothing) {
    Play("first", DOWNLOAD_RUN_SECONDS);
    const std::map<std::string, std::string> media = MediaOnDevice();
    ASSERT_EQ(media.size(), SampleMedia().size());
    std::map<std::string, fs::file_time_type> times;
    for (const auto& [name, bytes] : media) {
        times[name] = fs::last_write_time(data / name);
    }
    const std::string kept = testing_support::ReadAll(data / "ads_inhouse_data.dat");
    ASSERT_FALSE(kept.empty());
    const size_t firstRequests = server->Requests().size();

    // Online again, the same campaigns: the list is asked for, nothing is downloaded.
    const std::vector<Json> again = Play("again", DOWNLOAD_RUN_SECONDS);
    const std::vector<std::string> requests = server->Await(firstRequests + 1);
    ASSERT_EQ(requests.size(), firstRequests + 1);
    EXPECT_EQ(requests.back(), "GET /api/camp/get?appId=slidearena-desktop&os=2 200 3 campaign(s)");
    EXPECT_TRUE(MediaRequests(again).empty());
    EXPECT_EQ(Kind(again, "http").size(), 1u);
    for (const auto& [name, time] : times) {
        EXPECT_EQ(fs::last_write_time(data / name), time) << name << " was written again";
    }
    EXPECT_EQ(testing_support::ReadAll(data / "ads_inhouse_data.dat"), kept);

    // No network at all (the server gone too): whatever the list request meets, the kept
    // list and media stay as they are, and at the end of the match no in-house ad is ready.
    EXPECT_EQ(server->Stop(), 0);
    const std::vector<Json> offline = Play("offline", MATCH_RUN_SECONDS, "offline");
    EXPECT_TRUE(MediaRequests(offline).empty());
    for (const Json& line : Kind(offline, "http")) {
        EXPECT_EQ(line["status"], 0) << line.dump();
        EXPECT_TRUE(line.contains("error")) << line.dump();
    }
    EXPECT_EQ(MediaOnDevice(), media);
    EXPECT_EQ(testing_support::ReadAll(data / "ads_inhouse_data.dat"), kept);
    bool asked = false;
    for (const Json& line : offline) {
        if (line["kind"] == "ad" && line.value("op", "") == "ShowInterstitial") {
            asked = true;
            EXPECT_EQ(line["network"], nullptr) << line.dump();
            EXPECT_EQ(line["reason"], "none ready") << line.dump();
        }
        EXPECT_FALSE(line["kind"] == "crosspromo" && line["op"] == "show") << line.dump();
    }
    EXPECT_TRUE(asked);
    EXPECT_FALSE(fs::exists(data / "attribution.jsonl"));
}

// The interstitial at the end of the match, tapped: a first run finds when it comes, and the
// same seed brings it at the same moment again.
class InterstitialOnScreenTest : public CrossPromoRunTest {
  protected:
    double ShownAt() {
        const std::optional<Json> first = FirstShow(Play("first", MATCH_RUN_SECONDS));
        EXPECT_TRUE(first);
        return first ? (*first)["rt"].get<double>() : 0.0;
    }

    std::string TargetOf(const std::string& campId) const {
        const Json sample = Json::parse(testing_support::ReadAll(SAMPLE_CAMPAIGNS));
        for (const Json& campaign : sample.at("slidearena-desktop")) {
            if (campaign["id"] == campId) {
                return campaign["targetUrl"];
            }
        }
        return {};
    }
};

TEST_F(InterstitialOnScreenTest, ItsTapOpensThePromotedGameAndItClosesOnlyAfterItsCountdown) {
    const double shownAt = ShownAt();
    const Json script = {{{"at", shownAt + 0.5}, {"do", "click"}, {"target", "PromoAd"}},
                         {{"at", shownAt + 1.0}, {"do", "click"}, {"target", "PromoClose"}},
                         {{"at", shownAt + 4.0}, {"do", "click"}, {"target", "PromoClose"}},
                         {{"at", shownAt + 4.5}, {"do", "click"}, {"target", "PromoAd"}}};
    const std::vector<Json> trace = Play("taps", shownAt + 6.0, "detect", script);
    const std::optional<Json> shown = FirstShow(trace);
    ASSERT_TRUE(shown);
    ASSERT_EQ((*shown)["rt"], shownAt);

    // The tap on the ad opened the promoted game's page (headless runs only trace it).
    const std::vector<Json> links = Kind(trace, "url");
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0]["url"], TargetOf((*shown)["campId"]));
    EXPECT_EQ(links[0]["result"], "traced");
    // The close button is hidden for the countdown's 3 s, then closes the ad for good: only
    // the early tap and the tap after the close miss.
    std::vector<std::string> missed;
    for (const Json& line : Kind(trace, "log")) {
        if (line["level"] == "error") {
            missed.push_back(line["message"]);
        }
    }
    ASSERT_EQ(missed.size(), 2u);
    EXPECT_NE(missed[0].find("Script step 1 (click) failed: 'PromoClose'"), std::string::npos)
        << missed[0];
    EXPECT_NE(missed[1].find("Script step 3 (click) failed: 'PromoAd'"), std::string::npos)
        << missed[1];
}

// The store page a tap opens takes the player out of the game (a pause here); coming back
// sends the click report, one for any number of taps.
TEST_F(InterstitialOnScreenTest, ItsClickIsReportedOnceWhenThePlayerComesBack) {
    const double shownAt = ShownAt();
    const Json script = {{{"at", shownAt + 0.5}, {"do", "click"}, {"target", "PromoAd"}},
                         {{"at", shownAt + 0.7}, {"do", "click"}, {"target", "PromoAd"}},
                         {{"at", shownAt + 0.8}, {"do", "pause"}},
                         {{"at", shownAt + 1.5}, {"do", "resume"}}};
    const size_t before = server->Requests().size();
    const std::vector<Json> trace = Play("click", shownAt + 3.0, "detect", script);
    const std::optional<Json> shown = FirstShow(trace);
    ASSERT_TRUE(shown);
    std::string deviceId = testing_support::ReadAll(data / "device_id");
    deviceId.erase(deviceId.find_last_not_of(" \n") + 1);
    const int type = std::stoi((*shown)["type"].get<std::string>());
    const Json click = {{"appId", "slidearena-desktop"},
                        {"deviceId", deviceId},
                        {"campId", (*shown)["campId"]},
                        {"os", 2},
                        {"act", 2},
                        {"type", type}};
    // The list, the impression and one click report for the two taps.
    const std::vector<std::string> requests = server->Await(before + 3);
    ASSERT_EQ(requests.size(), before + 3);
    EXPECT_EQ(requests.back(), "POST /api/camp/update 200 " + click.dump());
}

}  // namespace
