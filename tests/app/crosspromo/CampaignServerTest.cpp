// The development campaign server from outside, as the game meets it: the list of an app's
// campaigns with media addresses on the server itself, the status reports checked field by
// field, and media files served only from its own folder.

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "ServerProcess.h"
#include "support/Program.h"
#include "support/Scratch.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// The fixture starts the real server as a process of its own on a scratch media folder, and the
// tests talk to it over loopback HTTP. They judge it twice: by its answers, and by the request
// lines it logs, which Await is asked for by the number of requests sent so far. A request added
// to a test therefore shifts the counts and indexes after it. The fixture is built anew for every
// test, so changed campaigns, links and log lines do not carry over. The last test has no fixture,
// because there the server must fail to start.
const Json CAMPAIGNS = Json::parse(R"({
  "game-a": [
    {"id": "c1", "pknId": "game.one", "targetUrl": "https://one.example/", "time": 7,
     "arrImages": [{"type": "1", "url": "one icon.png", "name": "one_icon.png"},
                   {"type": "4", "url": "https://cdn.example/one.jpg", "name": "one.jpg"}]},
    {"id": "c2", "pknId": "game.two", "targetUrl": "https://two.example/", "time": 9,
     "arrImages": []}
  ],
  "game-b": []
})");

class CampaignServerTest : public ::testing::Test {
  protected:
    // The order matters: the campaigns file has to be there before the server starts, since a bad
    // one stops it from listening, and the client needs the port of the running server.
    CampaignServerTest() {
        folder = scratch.Path() / "media";
        fs::create_directories(folder);
        WriteCampaigns(CAMPAIGNS);
        // The length is given because the bytes contain a zero: a plain literal would end there
        // and write 4 bytes instead of 6.
        std::ofstream(folder / "one_icon.png", std::ios::binary) << std::string("\x89PNG\0\1", 6);
        // Lies beside the media folder, not in it, as the target for the paths and the link that
        // try to climb out.
        std::ofstream(scratch.Path() / "secret.txt") << "outside the media folder";
        server = std::make_unique<crosspromo_test::ServerProcess>(folder / "campaigns.json",
                                                                  scratch.Path());
        client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
    }

    // Replaces the whole file while the server may already be running, which is how a test changes
    // the campaigns between two requests.
    void WriteCampaigns(const Json& campaigns) {
        std::ofstream(folder / "campaigns.json") << campaigns.dump(2);
    }

    // The status of a request written byte for byte, so that paths reach the server exactly
    // as given, without a client's tidying.
    int RawStatus(const std::string& target) const {
        const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(server->port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
            ::close(socket);
            // -1 stands for no usable answer, so a dead server can't be mistaken for one that
            // answers 404.
            return -1;
        }
        const std::string request =
            fmt::format("GET {} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n", target);
        ::send(socket, request.data(), request.size(), 0);
        char answer[64] = {};
        // Waits until 63 bytes have come or the server closes, so a status line that arrives in
        // pieces is still read whole. The request asks for the connection to be closed, which ends
        // the wait for shorter answers.
        const ssize_t got = ::recv(socket, answer, sizeof(answer) - 1, MSG_WAITALL);
        ::close(socket);
        // In "HTTP/1.1 404 ..." the first 9 characters are the version and a space, so the status
        // is at 9 to 11. A failed or too short read gives -1.
        return got > 12 ? std::stoi(std::string(answer + 9, 3)) : -1;
    }

    httplib::Result Report(const std::string& body,
                           const std::string& contentType = "application/json") {
        return client->Post("/api/camp/update", body, contentType.c_str());
    }

    // Members are destroyed in reverse order, so the client and the server go before the scratch
    // folder they work in.
    testing_support::ScratchDir scratch;
    fs::path folder;
    std::unique_ptr<crosspromo_test::ServerProcess> server;
    std::unique_ptr<httplib::Client> client;
};

TEST_F(CampaignServerTest, ListsAnAppsCampaignsWithItsOwnMediaAddressesAndNothingForOthers) {
    httplib::Result answer = client->Get("/api/camp/get?appId=game-a&os=2");
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->status, 200);
    EXPECT_EQ(answer->get_header_value("Content-Type"), "application/json");
    const Json list = Json::parse(answer->body);
    EXPECT_EQ(list["code"], 200);
    ASSERT_EQ(list["result"].size(), 2u);
    const Json& elements = list["result"][0]["arrImages"];
    // A name of the server's folder becomes its address there; an address stays as it is.
    EXPECT_EQ(elements[0]["url"], server->BaseUrl() + "/media/one%20icon.png");
    EXPECT_EQ(elements[1]["url"], "https://cdn.example/one.jpg");
    EXPECT_EQ(list["result"][0]["time"], 7);
    EXPECT_EQ(list["result"][1]["arrImages"], Json::array());

    // "game-b" is in the file with an empty list and "nobody" is not in it at all. The game gets
    // the same answer for both; only the log tells them apart.
    for (const char* app : {"game-b", "nobody"}) {
        answer = client->Get(fmt::format("/api/camp/get?appId={}&os=1", app));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200) << app;
        EXPECT_EQ(Json::parse(answer->body), Json::parse(R"({"code": 200, "result": []})")) << app;
    }
    // In turn: no os, an os other than the 1 and 2 accepted above, and no appId.
    for (const char* query : {"appId=game-a", "appId=game-a&os=3", "os=2"}) {
        answer = client->Get(fmt::format("/api/camp/get?{}", query));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 400) << query;
    }
    // One list for game-a, two empty ones and three refusals make 6 requests. The refused ones are
    // logged as well, and index 2 is the one for "nobody".
    const std::vector<std::string> requests = server->Await(6);
    ASSERT_EQ(requests.size(), 6u);
    EXPECT_EQ(requests[0], "GET /api/camp/get?appId=game-a&os=2 200 2 campaign(s)");
    EXPECT_EQ(requests[2],
              "GET /api/camp/get?appId=nobody&os=1 200 0 campaign(s) (no app 'nobody')");
}

TEST_F(CampaignServerTest, ReadsTheCampaignsFileAgainForEveryListAndSaysWhenItIsBroken) {
    Json changed = CAMPAIGNS;
    // The time was 7 when the server started, so an 8 in the answer can only come from reading the
    // file again.
    changed["game-a"][0]["time"] = 8;
    WriteCampaigns(changed);
    httplib::Result answer = client->Get("/api/camp/get?appId=game-a&os=2");
    ASSERT_TRUE(answer);
    EXPECT_EQ(Json::parse(answer->body)["result"][0]["time"], 8);

    // The file is still valid JSON but the id is a number, so this tests the check of the fields,
    // not the parser. The server has to answer 500 and keep the reason for its log.
    std::ofstream(folder / "campaigns.json") << R"({"game-a": [{"id": 5}]})";
    answer = client->Get("/api/camp/get?appId=game-a&os=2");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 500);
    const std::string logged = server->Await(2).back();
    EXPECT_NE(logged.find("game-a[0].id: must be a string"), std::string::npos) << logged;
}

TEST_F(CampaignServerTest, AcceptsOnlyStatusReportsWithTheGamesFieldsInTheGamesOrder) {
    const std::string good =
        R"({"appId":"game-a","deviceId":"dev-1","campId":"c1","os":2,"act":1,"type":4})";
    // The defaults describe a refused JSON report, so most bad cases give just a name and a body.
    struct Case {
        const char* what;
        std::string body;
        std::string contentType = "application/json";
        int status = 400;
    };
    // The good report must stay first, because its log line is looked up at index 0 after the
    // loop.
    const std::vector<Case> cases = {
        {"as the game sends it", good, "application/json", 200},
        {"with a charset", good, "application/json; charset=utf-8", 200},
        {"a click", R"({"appId":"game-a","deviceId":"d","campId":"c1","os":1,"act":2,"type":7})",
         "application/json", 200},
        {"as a form", good, "application/x-www-form-urlencoded"},
        {"out of order",
         R"({"deviceId":"d","appId":"game-a","campId":"c1","os":2,"act":1,"type":4})"},
        {"a field missing", R"({"appId":"game-a","deviceId":"d","campId":"c1","os":2,"act":1})"},
        {"a field twice",
         R"({"appId":"game-a","deviceId":"d","campId":"c1","os":2,"act":1,"type":4,"type":4})"},
        {"a field more",
         R"({"appId":"game-a","deviceId":"d","campId":"c1","os":2,"act":1,"type":4,"x":0})"},
        {"a quoted number",
         R"({"appId":"game-a","deviceId":"d","campId":"c1","os":"2","act":1,"type":4})"},
        {"a fraction",
         R"({"appId":"game-a","deviceId":"d","campId":"c1","os":2,"act":1.5,"type":4})"},
        {"a number for a string",
         R"({"appId":"game-a","deviceId":7,"campId":"c1","os":2,"act":1,"type":4})"},
        {"an act that is neither",
         R"({"appId":"a","deviceId":"d","campId":"c","os":2,"act":3,"type":4})"},
        {"an unknown type", R"({"appId":"a","deviceId":"d","campId":"c","os":2,"act":1,"type":2})"},
        {"an unknown os", R"({"appId":"a","deviceId":"d","campId":"c","os":0,"act":1,"type":1})"},
        {"not JSON", "appId=game-a"},
        {"a list", "[1, 2]"},
        {"bad UTF-8",
         "{\"appId\":\"\xff\",\"deviceId\":\"d\",\"campId\":\"c\",\"os\":2,\"act\":1,"
         "\"type\":1}"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        httplib::Result answer = Report(c.body, c.contentType);
        ASSERT_TRUE(answer) << c.what;
        EXPECT_EQ(answer->status, c.status) << c.what;
        // Exactly one line per request is expected, so after case i there are i + 1 lines and the
        // last one belongs to this case.
        const std::vector<std::string> requests = server->Await(i + 1);
        ASSERT_EQ(requests.size(), i + 1) << c.what;
        const std::string logged = requests.back();
        EXPECT_TRUE(logged.starts_with(fmt::format("POST /api/camp/update {}", c.status)))
            << c.what << ": " << logged;
    }
    // A good report is logged with its fields; a campaign the app no longer runs is noted.
    EXPECT_EQ(server->Requests()[0], "POST /api/camp/update 200 " + good);
    // The fields are all well formed and only the campaign is unknown, so this is told by a note
    // at the end of the log line.
    Report(R"({"appId":"game-a","deviceId":"d","campId":"gone","os":2,"act":1,"type":1})");
    const std::string noted = server->Await(cases.size() + 1).back();
    EXPECT_TRUE(noted.ends_with("(not a running campaign of that app)")) << noted;
}

TEST_F(CampaignServerTest, ServesOnlyPlainFilesOfItsMediaFolder) {
    httplib::Result answer = client->Get("/media/one_icon.png");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    // Compared with its length for the same reason as when it was written: the zero byte must come
    // through.
    EXPECT_EQ(answer->body, std::string("\x89PNG\0\1", 6));
    EXPECT_EQ(answer->get_header_value("Content-Type"), "image/png");

    fs::create_symlink(scratch.Path() / "secret.txt", folder / "link.png");
    // This link points to a file that is served under its own name, yet it must be refused too:
    // the rule is no links at all, not just none that lead outside.
    fs::create_symlink("one_icon.png", folder / "alias.png");
    std::ofstream(folder / ".hidden") << "not for serving";
    for (const char* target :
         {"/media/../secret.txt", "/media/..%2Fsecret.txt", "/media/%2E%2E%2Fsecret.txt",
          "/media/link.png", "/media/alias.png", "/media/.hidden", "/media/missing.png", "/media/",
          "/media/sub/one_icon.png", "/media/..", "/media/one_icon.png%00.txt", "/secret.txt",
          "/../secret.txt"}) {
        // The targets climb out plainly and with encoded dots and slashes, name links, a hidden
        // file, a subfolder and the bare folder, and put a zero byte after a good name, where a C
        // string would end. A 404 also shows that the server still answers, since a failed
        // connection gives -1.
        EXPECT_EQ(RawStatus(target), 404) << target;
    }
}

TEST_F(CampaignServerTest, ListensOnLoopbackOnlyOnAPortOfItsOwnAndStopsOnTheStopSignal) {
    // Listening sockets of this machine: local address and port in hex, state 0A.
    std::ifstream table("/proc/net/tcp");
    // The table writes ports as four upper-case hex digits: 8080 would be 1F90.
    const std::string port = fmt::format("{:04X}", server->port());
    bool found = false;
    for (std::string line; std::getline(table, line);) {
        std::istringstream fields(line);
        std::string slot;
        std::string local;
        std::string remote;
        std::string state;
        // The heading line is read the same way, but its fourth word is not 0A, so it drops out by
        // itself.
        fields >> slot >> local >> remote >> state;
        if (state == "0A" && local.ends_with(":" + port)) {
            EXPECT_EQ(local, "0100007F:" + port);
            found = true;
        }
    }
    // Without this the test would pass when no line matched and the address was never compared.
    EXPECT_TRUE(found);
    // A second server on the same port would share it and answer half the game's requests:
    // it must give up at once instead.
    const pid_t second =
        testing_support::StartProgram(CAMPAIGN_SERVER,
                                      {"--campaigns", (folder / "campaigns.json").string(),
                                       "--port", std::to_string(server->port())},
                                      scratch.Path() / "second.err");
    ASSERT_GT(second, 0);
    int status = 0;
    bool ended = false;
    // Polls for up to 5 seconds (500 times 10 ms) instead of blocking, because a second server
    // that wrongly kept running would hang the test.
    for (int i = 0; i < 500 && !ended; ++i) {
        ended = waitpid(second, &status, WNOHANG) == second;
        if (!ended) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // Ends and reaps a second server that did not give up, so that it does not outlive the test;
    // status is then that of the stopped process.
    if (!ended) {
        kill(second, SIGTERM);
        waitpid(second, &status, 0);
    }
    EXPECT_TRUE(ended) << "a second server listened on the same port";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    // The first server must have survived the attempt and end with 0 when told to stop.
    EXPECT_EQ(server->Stop(), 0);
}

TEST(CampaignServerStartTest, RefusesABrokenCampaignsFileBeforeListening) {
    testing_support::ScratchDir scratch;
    std::ofstream(scratch.Path() / "campaigns.json")
        << R"({"game-a": [{"id": "c", "pknId": "p", "targetUrl": "t", "time": "soon", "arrImages": []}]})";
    // The constructor itself must throw, so no server object is left to ask for its log; the
    // reason is read from server.err in the scratch folder instead.
    EXPECT_THROW(crosspromo_test::ServerProcess(scratch.Path() / "campaigns.json", scratch.Path()),
                 std::runtime_error);
    std::ifstream err(scratch.Path() / "server.err");
    const std::string said{std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>()};
    EXPECT_NE(said.find("game-a[0].time: must be a whole number"), std::string::npos) << said;
}

}  // namespace
