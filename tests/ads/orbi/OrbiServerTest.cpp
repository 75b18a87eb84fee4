// The in-house network against a campaign server on the loopback: the list request, the kept
// list, the downloads, the status reports, and what a hostile server cannot do to the device.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "OrbiFixture.h"
#include "engine/services/HostileServer.h"
#include "engine/services/LocalServer.h"

namespace {

using orbitest::Campaign;
using orbitest::Collection;
using orbitest::Element;

// Everything below `root`, as relative paths.
std::set<std::string> Listing(const std::filesystem::path& root) {
    // A sorted set makes two listings comparable whatever order the directory is walked in.
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        // The relative path is worked out from the text alone, so a symbolic link is listed under
        // its own name and not under its target's.
        found.insert(entry.path().lexically_relative(root).string());
    }
    return found;
}

// The handlers run on the server's threads while the test steps the game on its own, so the two
// sides meet in the fields below. The server is declared last and is therefore destroyed first,
// before the fields its handlers reach through the captured pointer.
class OrbiServerTest : public orbitest::OrbiFixture {
  protected:
    OrbiServerTest() {
        local.server.Get(
            "/api/camp/get", [this](const httplib::Request& req, httplib::Response& res) {
                const std::scoped_lock lock(mutex);
                // Both parameters go into one string, so a single comparison checks them:
                // "arena-key|2".
                listQuery = req.get_param_value("appId") + "|" + req.get_param_value("os");
                // Status and body are read at each request, so a test can change the answer
                // between two runs without a new route.
                res.status = listStatus;
                res.set_content(listBody, "application/json");
            });
        local.server.Post(
            "/api/camp/update", [this](const httplib::Request& req, httplib::Response& res) {
                const std::scoped_lock lock(mutex);
                reports.push_back(req.get_header_value("Content-Type") + "|" + req.body);
                res.set_content("{}", "application/json");
            });
        local.server.Get(R"(/m/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
            // The increment returns the count with this request in it: 1 when downloads come one
            // by one, 2 or more when they overlap.
            const int now = ++downloading;
            {
                // The inner block lets the lock go before the sleep, so a slow download does not
                // hold up the other handlers.
                const std::scoped_lock lock(mutex);
                mostAtOnce = std::max(mostAtOnce, now);
                downloads.push_back(req.matches[1]);
            }
            // Holding the request open for a few milliseconds gives a parallel download time to
            // arrive and be counted. Without it, overlapping requests could slip past each other
            // unseen.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // The count falls inside the handler, before the response goes out. A client that
            // waits for one answer before asking again therefore finds it back at zero.
            --downloading;
            // The body repeats the requested name, so the text in a file on the device proves
            // which address it was loaded from.
            res.set_content("content of " + std::string(req.matches[1]), "video/mp4");
        });
        local.Start();
        // The address is asked for once the server has started, and the controller must be made
        // after this so that its requests come here.
        engine::Settings::Set("crosspromo.base_url", local.Url(""));
        engine::Settings::Set("crosspromo.app_key", "arena-key");
    }

    // This writes the body without taking the mutex, so it belongs before the run that asks for
    // the list.
    void Serve(const AdsCampaignCollection& collection) {
        listBody = AdsCampaignJson::Write(collection);
    }

    std::string Media(const std::string& name) const { return local.Url("/m/" + name); }

    // Held by the handlers for the list settings, the recorded requests and the highest count; the
    // running count is atomic because it changes outside the lock.
    std::mutex mutex;
    int listStatus = 200;
    // The default is a valid answer with no campaigns, so a test that sets nothing still gets a
    // well-formed list.
    std::string listBody = R"({"code":0,"result":[]})";
    std::string listQuery;
    std::vector<std::string> reports;
    std::vector<std::string> downloads;
    std::atomic<int> downloading = 0;
    int mostAtOnce = 0;
    servicetest::LocalServer local;
};

// Three media in two campaigns show the order: the elements of the first campaign as listed, then
// those of the second. The types are chosen so that a video, an interstitial and an icon each have
// something to offer afterwards.
TEST_F(OrbiServerTest, TheListIsFetchedKeptAndItsMediaDownloadedOneAfterTheOther) {
    const AdsCampaignCollection served =
        Collection({Campaign("c1", 10,
                             {Element("7", "c1.mp4", Media("c1.mp4")),
                              Element("1", "c1.png", Media("c1.png"))}),
                    Campaign("c2", 20, {Element("4", "c2.png", Media("c2.png"))})});
    Serve(served);
    MakeController();
    RunStartUp();

    EXPECT_EQ(listQuery, "arena-key|2");
    EXPECT_EQ(controller->campaigns, served);
    // The same list must be in memory and on disk, since a later start begins from the kept copy.
    EXPECT_EQ(Kept(), served);
    EXPECT_EQ(downloads, (std::vector<std::string>{"c1.mp4", "c1.png", "c2.png"}));
    EXPECT_EQ(mostAtOnce, 1);
    EXPECT_EQ(ReadMedia("c1.mp4"), "content of c1.mp4");
    EXPECT_EQ(ReadMedia("c2.png"), "content of c2.png");
    EXPECT_TRUE(controller->IsVideoRewardAdsReady());
    EXPECT_TRUE(controller->IsInterstitialAdsReady());
    EXPECT_EQ(controller->GetAdsElementWithType("1").size(), 1u);
}

// A campaign is loaded again when its time differs from the kept one or when a media file is
// missing. With time 5 kept, serving 5 with the file present loads nothing, while 6, or 5 without
// the file, loads it once.
TEST_F(OrbiServerTest, OnlyNewOrIncompleteCampaignsAreDownloaded) {
    const struct {
        const char* name;
        std::int64_t servedTime;
        bool mediaOnDevice;
        bool downloaded;
    } cases[] = {
        {"same id and time, media on the device", 5, true, false},
        {"another time", 6, true, true},
        {"same id and time, media missing", 5, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty directory; otherwise the file left by the second case
        // would stand in for the one that the third needs missing.
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        downloads.clear();
        Keep(Collection({Campaign("c1", 5, {Element("6", "v.mp4", Media("v.mp4"))})}));
        if (c.mediaOnDevice) {
            PutMedia("v.mp4", "old video");
        }
        // The second campaign is new but has no elements, so it adds nothing to the download count
        // and still has to show up in the kept list.
        Serve(Collection({Campaign("c1", c.servedTime, {Element("6", "v.mp4", Media("v.mp4"))}),
                          Campaign("c2", 1, {})}));
        Restart();
        MakeController();
        RunStartUp();
        EXPECT_EQ(downloads.size(), c.downloaded ? 1u : 0u);
        // The two texts differ, so this tells a file that was left alone from one that was loaded
        // again under the same name.
        EXPECT_EQ(ReadMedia("v.mp4"), c.downloaded ? "content of v.mp4" : "old video");
        EXPECT_EQ(Kept().result->size(), 2u);
    }
}

// An empty array is an answer and replaces the list, while an absent or null result is no answer.
// The server error carries the same body as the first case, so the status alone makes the
// difference there.
TEST_F(OrbiServerTest, AnEmptyListReplacesTheKeptOneButNoListOrAFailureLeavesIt) {
    const struct {
        const char* name;
        int status;
        std::string body;
        bool replaced;
    } cases[] = {
        {"empty result", 200, R"({"code":0,"result":[]})", true},
        {"no result", 200, R"({"code":7})", false},
        {"null result", 200, R"({"code":7,"result":null})", false},
        {"server error", 500, R"({"code":0,"result":[]})", false},
    };
    const AdsCampaignCollection kept = Collection({Campaign("c1", 1, {Element("5", "l.png")})});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case replaces the list, so it is put back before every run.
        Keep(kept);
        PutMedia("l.png");
        listStatus = c.status;
        listBody = c.body;
        Restart();
        MakeController();
        RunStartUp();
        // Comparing two booleans checks both directions: the list must change where it is replaced
        // and must stay equal where it is not.
        EXPECT_EQ(Kept() == kept, !c.replaced);
        EXPECT_EQ(controller->IsInterstitialAdsReady(), !c.replaced);
        EXPECT_EQ(ReadMedia("l.png"), "media");  // media are never deleted
    }
}

// The kept and served campaigns share id and time and the file is present, so no download comes
// between the start and the show.
TEST_F(OrbiServerTest, AShownLandscapeVideoSendsItsStatusReport) {
    Keep(Collection({Campaign("c1", 1, {Element("7", "land.mp4")})}));
    PutMedia("land.mp4");
    Serve(Collection({Campaign("c1", 1, {Element("7", "land.mp4", Media("land.mp4"))})}));
    MakeController();
    RunStartUp();
    controller->ShowVideoAds({}, {});
    // The report is answered in the background, so the game is stepped until the answer is logged.
    // By then the server has recorded the request.
    ASSERT_TRUE(StepUntil([this] { return Logged(engine::LogLevel::Info, "Status Code: "); }));

    const std::scoped_lock lock(mutex);
    // This has to stop the test on failure, because the next check reads the first entry.
    ASSERT_EQ(reports.size(), 1u);
    // The exact text fixes the content type, the order of the fields and their JSON types: the
    // element's type is the string "7", but the report carries the number 7.
    EXPECT_EQ(reports[0], R"(application/json|{"appId":"arena-key","deviceId":"device-under-test",)"
                          R"("campId":"c1","os":2,"act":1,"type":7})");
    EXPECT_TRUE(Logged(engine::LogLevel::Info, "Status Code: 200"));
}

// Every bad name sits in an otherwise valid list with a working address, so a refusal can only
// come from the name or, for the link, from what is already on the disk.
TEST_F(OrbiServerTest, HostileMediaNamesAreNeverWrittenNorOfferedAndAPlantedLinkIsLeftAlone) {
    // These are used as they stand: empty and dot names, absolute paths, a name one byte over the
    // common limit of 255, and names of files that are not ad media. The last two differ only in
    // case, which on some file systems still means the same file.
    std::vector<std::string> hostile = {"",
                                        ".",
                                        "..",
                                        "/etc/passwd",
                                        "\\\\server\\share",
                                        std::string(256, 'n'),
                                        "data.dat",
                                        "prefs.json",
                                        "remote_config.json",
                                        "device_id",
                                        "ads_inhouse_data.dat",
                                        "slidearena.log",
                                        "analytics.jsonl",
                                        "attribution.jsonl",
                                        "Data.DAT",
                                        "PREFS.json"};
    // The braces are replaced by a number to make many variants of each shape: separators of both
    // kinds, control characters, leading dots and the endings of temporary files. The final zero
    // byte is appended as a string because a plain literal would end at it.
    const std::vector<std::string> shapes = {
        "../up{}.png",   "sub/dir{}.png",      "sub\\dir{}.png",
        "/abs{}.png",    "a{}\n.png",          "tab\t{}.png",
        "del\x7f{}.png", "c1\xc2\x85{}.png",   ".hidden{}",
        "x{}.png.tmp",   "data.dat.damaged{}", "y{}.TMP",
        "nul{}\x01",     "esc\x1b[31m{}",      "cr{}\r.png",
        "{}/..",         "名前{}/x.png",       "zero{}" + std::string(1, '\0')};
    // Fourteen rounds over 18 shapes give 252 names, which with the 16 fixed ones makes 268.
    for (int i = 0; i < 14; ++i) {
        for (const std::string& shape : shapes) {
            std::string name = shape;
            name.replace(name.find("{}"), 2, std::to_string(i));
            hostile.push_back(name);
        }
    }
    ASSERT_GE(hostile.size(), 200u);

    // The target lies beside the data directory. The link's own name is harmless, so a check of
    // the name alone would let a download write through it into this file.
    const std::filesystem::path outside = scratch.Path() / "outside.txt";
    std::ofstream(outside) << "not the game's";
    std::filesystem::create_symlink(outside, dataDir / "planted.png");
    hostile.push_back("planted.png");

    std::vector<AdsElement> elements;
    for (std::size_t i = 0; i < hostile.size(); ++i) {
        // The address is built from the index and not from the name, so a request for any refused
        // element would appear in the downloads as "h" and its number.
        elements.push_back(Element("4", hostile[i], Media("h" + std::to_string(i))));
    }
    elements.push_back(Element("4", "fine.png", Media("fine.png")));
    std::vector<AdsCampaign> campaigns;
    // The 270 elements are cut into slices of 20. The minimum stops the last slice at the end: it
    // starts at 260 and holds 10.
    for (std::size_t i = 0; i < elements.size(); i += 20) {
        campaigns.push_back(
            Campaign("c" + std::to_string(i), 1,
                     {elements.begin() + static_cast<long>(i),
                      elements.begin() + static_cast<long>(std::min(i + 20, elements.size()))}));
    }
    listBody = AdsCampaignJson::Write(Collection(campaigns));
    // Taken after the link and its target exist, so both belong to the expected state.
    const std::set<std::string> scratchBefore = Listing(scratch.Path());
    MakeController();
    RunStartUp();

    // Only the one clean name was asked for and written.
    EXPECT_EQ(downloads, (std::vector<std::string>{"fine.png"}));
    EXPECT_EQ(Listing(dataDir),
              (std::set<std::string>{"ads_inhouse_data.dat", "fine.png", "planted.png"}));
    // The whole scratch directory is compared because a name such as "../up0.png" would land
    // beside the data directory, where a listing of that directory alone would miss it.
    std::set<std::string> scratchAfter = Listing(scratch.Path());
    for (const char* added : {"data/ads_inhouse_data.dat", "data/fine.png"}) {
        scratchAfter.erase(added);
    }
    EXPECT_EQ(scratchAfter, scratchBefore);
    // Together with the next check this rules out both ways of harming a link: replacing it with a
    // regular file and writing through it.
    EXPECT_TRUE(std::filesystem::is_symlink(dataDir / "planted.png"));
    EXPECT_EQ(engine::AtomicFile::ReadAll(outside), "not the game's");

    const std::vector<AdsElement> offered = controller->GetAdsElementWithType("4");
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].name, "fine.png");
    for (const std::string& name : hostile) {
        // The path lookup must refuse the same names by returning an empty path, so a view cannot
        // open what the download would not write.
        EXPECT_TRUE(controller->MediaPath(Element("4", name)).empty()) << name;
    }
}

// A list answer the game must not believe: each leaves the kept list and the earlier media
// as they were, with the reason in the log.
TEST_F(OrbiServerTest, AHostileListAnswerLeavesTheKeptListAndMedia) {
    using servicetest::HostileServer;
    const std::string ok = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
    // The length is computed from the body, so these answers are sound as HTTP and can fail only
    // on their content.
    const auto answer = [ok](std::string body) {
        return [ok, body](HostileServer&, int socket, const std::string&) {
            HostileServer::Send(
                socket, ok + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
        };
    };
    const struct {
        const char* name;
        HostileServer::Behaviour behaviour;
        const char* logged;
    } cases[] = {
        {"never answers", [](HostileServer& s, int, const std::string&) { s.Sleep(30); },
         "(timeout)"},
        {"trickles",
         [ok](HostileServer& s, int socket, const std::string&) {
             // With no length given, the body lasts until the connection closes. The blanks that
             // follow keep it open until the server stops or a send fails.
             HostileServer::Send(socket, ok + "\r\n{");
             while (!s.Stopping() && HostileServer::Send(socket, " ")) {
                 s.Sleep(1.0);
             }
         },
         "(timeout)"},
        {"endless body",
         [ok](HostileServer& s, int socket, const std::string&) {
             HostileServer::Send(socket, ok + "\r\n");
             // Four chunks of 16384 bytes make exactly the 65536 allowed below, so the fifth goes
             // over the limit.
             const std::string chunk(16384, ' ');
             while (!s.Stopping() && HostileServer::Send(socket, chunk)) {
             }
         },
         "(too_large)"},
        {"wrong length",
         [ok](HostileServer&, int socket, const std::string&) {
             // The header promises 500 bytes but 10 follow before the handler returns, so the body
             // ends short.
             HostileServer::Send(socket, ok + "Content-Length: 500\r\n\r\n{\"code\":0,");
         },
         "(protocol)"},
        {"busy",
         [](HostileServer&, int socket, const std::string&) {
             HostileServer::Send(socket,
                                 "HTTP/1.1 503 Busy\r\nRetry-After: 60\r\n"
                                 "Content-Length: 0\r\nConnection: close\r\n\r\n");
         },
         "retry after 60 s"},
        {"not JSON", answer("<html>maintenance</html>"), "campaign list"},
        {"wrong types", answer(R"({"code":0,"result":[{"id":1}]})"), "must be a string"},
        {"a list of something else", answer(R"({"code":0,"result":"none"})"), "result"},
        // JSON cannot carry a name that is not UTF-8: the whole list is refused.
        {"a name that is not UTF-8",
         answer(
             std::string(R"({"code":0,"result":[{"arrImages":[{"type":"4","url":"u","name":"x)") +
             "\xff" + R"("}]}]})"),
         "campaign list"},
    };
    const AdsCampaignCollection kept =
        Collection({Campaign("c1", 1, {Element("4", "kept.png", Media("kept.png"))})});
    // Short limits let the slow cases end within the three seconds checked below, and the small
    // size limit is reached after a few chunks.
    engine::Settings::Set("crosspromo.timeout", 1.0);
    engine::Settings::Set("crosspromo.stall_seconds", 1.0);
    engine::Settings::Set("crosspromo.max_list_bytes", 64 * 1024);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Keep(kept);
        PutMedia("kept.png", "earlier picture");
        // The raw bytes are compared, so even a rewrite of the same list in another form would be
        // noticed.
        const auto keptBytes =
            engine::AtomicFile::ReadAll(dataDir / OrbiAdsController::CACHE_FILE_NAME);
        HostileServer server(c.behaviour);
        engine::Settings::Set("crosspromo.base_url", server.Url(""));
        Restart();
        // Two cases expect the same timeout text, so lines from an earlier case must not satisfy a
        // later one.
        logs.clear();
        MakeController();
        const auto start = std::chrono::steady_clock::now();
        RunStartUp();
        // The bound lies above the one-second limits and far below the 30 seconds of silence or
        // the 60 seconds the busy server asks for, so waiting either out would fail.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3000));
        EXPECT_TRUE(Logged(engine::LogLevel::Info, c.logged) ||
                    Logged(engine::LogLevel::Warning, c.logged))
            << c.logged;
        EXPECT_EQ(engine::AtomicFile::ReadAll(dataDir / OrbiAdsController::CACHE_FILE_NAME),
                  keptBytes);
        EXPECT_EQ(ReadMedia("kept.png"), "earlier picture");
        EXPECT_TRUE(controller->IsInterstitialAdsReady());
        // A single connection also means that no second try and no media request followed the bad
        // list.
        EXPECT_EQ(server.Connections(), 1);  // one fetch per run
    }
}

// Each element meets a different end: too large, not found, not writable and successful. The good
// one comes last, so the failures before it must not stop the rest.
TEST_F(OrbiServerTest, AFailedDownloadLeavesTheEarlierFileAndNoPartOfTheNewOne) {
    // The limit of 64 bytes leaves room for the small bodies, such as the 13 bytes of "content of
    // ok", and is far below the 100000 of the big file.
    engine::Settings::Set("crosspromo.max_media_bytes", 64);
    local.server.Get("/big.mp4", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(100000, 'v'), "video/mp4");
    });
    Serve(Collection({Campaign("c1", 2,
                               {Element("7", "big.mp4", local.Url("/big.mp4")),
                                Element("6", "gone.mp4", local.Url("/nothing-here")),
                                Element("4", "blocked.png", Media("blocked.png")),
                                Element("1", "ok.png", Media("ok"))})}));
    PutMedia("big.mp4", "old");
    // The temporary a write goes through is taken by a directory: the write must fail.
    std::filesystem::create_directories(engine::AtomicFile::TemporaryOf(dataDir / "blocked.png"));
    MakeController();
    RunStartUp();

    // The old text is still complete, so nothing of the oversized body may reach the file under
    // its final name.
    EXPECT_EQ(ReadMedia("big.mp4"), "old");
    EXPECT_FALSE(std::filesystem::exists(dataDir / "gone.mp4"));
    EXPECT_FALSE(std::filesystem::exists(dataDir / "blocked.png"));
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "Fail to cache ads"));
    // The file is named "ok.png" but its address ends in "ok", and the content follows the
    // address.
    EXPECT_EQ(ReadMedia("ok.png"), "content of ok");
    EXPECT_TRUE(Logged(engine::LogLevel::Info, "(too_large)"));
    EXPECT_TRUE(Logged(engine::LogLevel::Info, "(http_status)"));
    // The campaign is not whole on the device: the next run fetches it again.
    EXPECT_FALSE(controller->IsCampaignCached(controller->campaigns->result->at(0)));
}

}  // namespace
