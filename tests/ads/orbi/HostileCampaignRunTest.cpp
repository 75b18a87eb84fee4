// The real program, headless, against a campaign server that misbehaves: the start-up ends in
// a classified error within the time-out set for it, the frames go on, and what the device
// kept from an earlier run is still there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/services/HostileServer.h"
#include "support/Program.h"
#include "support/Scratch.h"

namespace {

namespace fs = std::filesystem;
using servicetest::HostileServer;

// A kept list of one interstitial whose picture is on the device, as an earlier run leaves it:
// the cache stream (header, string record, the JSON, end record) written by hand.
void KeepEarlierRun(const fs::path& data) {
    fs::create_directories(data);
    const std::string json =
        R"({"code":0,"result":[{"id":"c1","pknId":"game.other","targetUrl":"https://store.example",)"
        R"("arrImages":[{"type":"4","url":"http://unused/kept.png","name":"kept.png",)"
        R"("targetUrl":"","pknId":"","id":""}],"time":1}]})";
    std::string stream = {0, 1, 0, 0, 0, -1, -1, -1, -1, 1, 0, 0, 0, 0, 0, 0, 0, 6, 1, 0, 0, 0};
    for (std::size_t n = json.size();; n >>= 7) {
        stream.push_back(static_cast<char>((n & 0x7F) | (n > 0x7F ? 0x80 : 0)));
        if (n <= 0x7F) {
            break;
        }
    }
    stream += json;
    stream.push_back(11);
    std::ofstream(data / "ads_inhouse_data.dat", std::ios::binary) << stream;
    std::ofstream(data / "kept.png", std::ios::binary) << "earlier picture";
}

TEST(HostileCampaignRun, TheGameGivesUpOnTheServerInTimeAndKeepsWhatItHad) {
    const std::string ok = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
    const struct {
        const char* name;
        HostileServer::Behaviour behaviour;
        const char* kind;
    } cases[] = {
        {"never answers", [](HostileServer& s, int, const std::string&) { s.Sleep(30); },
         "timeout"},
        {"trickles",
         [ok](HostileServer& s, int socket, const std::string&) {
             HostileServer::Send(socket, ok + "\r\n{");
             while (!s.Stopping() && HostileServer::Send(socket, " ")) {
                 s.Sleep(1.0);
             }
         },
         "timeout"},
        {"redirects to a local file",
         [](HostileServer&, int socket, const std::string&) {
             HostileServer::Send(socket,
                                 "HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\n"
                                 "Content-Length: 0\r\nConnection: close\r\n\r\n");
         },
         "redirect"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::ScratchDir scratch;
        const fs::path data = scratch.Path() / "data";
        KeepEarlierRun(data);
        const std::string keptList = testing_support::ReadAll(data / "ads_inhouse_data.dat");
        HostileServer server(c.behaviour);
        const fs::path config = scratch.Path() / "config.json";
        std::ofstream(config) << nlohmann::json{{"crosspromo",
                                                 {{"base_url", server.Url("")},
                                                  {"timeout", 1.5},
                                                  {"stall_seconds", 1.0}}}}
                                     .dump();
        const fs::path trace = scratch.Path() / "trace.jsonl";
        ASSERT_EQ(
            testing_support::RunProgram(SA_PROGRAM,
                                        {"--headless", "--scene", "MainMenu", "--seed", "7",
                                         "--max-seconds", "9", "--data-dir", data.string(),
                                         "--config", config.string(), "--trace", trace.string()},
                                        scratch.Path() / "stderr.txt"),
            0);

        const auto lines = testing_support::ReadTrace(trace);
        const nlohmann::ordered_json* list = nullptr;
        long lastFrame = 0;
        for (const auto& line : lines) {
            lastFrame = std::max(lastFrame, line.value("frame", 0L));
            if (line["kind"] == "http" && list == nullptr) {
                list = &line;
            }
        }
        ASSERT_NE(list, nullptr);
        EXPECT_EQ((*list)["error_kind"], c.kind) << list->dump();
        // Asked 4 s in; given up within its 1.5 s, counted on the wall clock.
        EXPECT_LT((*list)["rt"].get<double>(), 4.0 + 1.5 + 0.6);
        // The frames went on to the end of the run.
        EXPECT_GT(lastFrame, (*list)["frame"].get<long>() + 120);
        EXPECT_EQ(testing_support::ReadAll(data / "ads_inhouse_data.dat"), keptList);
        EXPECT_EQ(testing_support::ReadAll(data / "kept.png"), "earlier picture");
        EXPECT_EQ(server.Connections(), 1);
    }
}

}  // namespace
