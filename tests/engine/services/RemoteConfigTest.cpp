/*
 * Takes remote values through fetch, activation and reading, with answers that come from settings,
 * from a local HTTP server or from one that misbehaves. A fetch reports through a callback that
 * runs in a later frame, so a test starts it, steps the world and only then looks at `result`.
 * Fetched values stay out of sight of GetValue until Activate, and the defaults answer for keys
 * that have no activated value. The source and the time-out are set before the fetch they are
 * meant for.
 */
#include "engine/services/RemoteConfig.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "HostileServer.h"
#include "LocalServer.h"
#include "ServiceFixture.h"
#include "engine/core/Settings.h"
#include "engine/io/AtomicFile.h"

namespace {

using engine::FetchResult;
using engine::RemoteConfig;
using engine::Settings;

class RemoteConfigTest : public servicetest::ServiceFixture {
  protected:
    // Starts a fetch whose result lands in `result`.
    void Fetch(double cacheLifetime = 0.0) {
        // Cleared first, so that a value seen later can only come from this fetch and not from an
        // earlier one in the same test.
        result.reset();
        RemoteConfig::Fetch(cacheLifetime, [this](const FetchResult& r) { result = r; });
    }

    std::optional<FetchResult> result;
};

TEST_F(RemoteConfigTest, OfflineTheFetchFaultsOnlyWhenItsTimeOutRunsOut) {
    Fetch();
    // The two runs stop on either side of the default 5 s: 4.95 s is too early, 5.05 s is past it.
    RunFor(4.95);
    EXPECT_FALSE(result.has_value());
    RunFor(0.1);
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->faulted);
    EXPECT_EQ(result->error, "no answer within 5 s");
    EXPECT_EQ(TraceOf("remote_config").back()["result"], "faulted");
}

TEST_F(RemoteConfigTest, TheTimeOutIsASetting) {
    Settings::Set("remote_config.timeout", 1.5);
    Fetch();
    RunFor(1.45);
    EXPECT_FALSE(result.has_value());
    RunFor(0.1);
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->faulted);
}

TEST_F(RemoteConfigTest, SettingsMakeTheFetchFailAtOnceOrNeverAnswer) {
    Settings::Set("remote_config.fetch", "fail");
    Fetch();
    EXPECT_FALSE(result.has_value());  // never inside the call
    Step();
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->faulted);

    Settings::Set("remote_config.fetch", "never");
    Fetch();
    // 30 s is far beyond the 5 s default, so "never" also keeps the time-out from ending the
    // fetch.
    RunFor(30.0);
    EXPECT_FALSE(result.has_value());

    Settings::Set("remote_config.fetch", "sometimes");
    // An unknown word is refused by the call itself, not by a faulted result in a later frame.
    EXPECT_THROW(Fetch(), std::runtime_error);
}

TEST_F(RemoteConfigTest, ADelayedAnswerIsHandedOverAfterTheDelayAndWaitsForActivation) {
    Settings::Set("remote_config.values", {{"skin_price", "450"}});
    Settings::Set("remote_config.delay", 2.0);
    RemoteConfig::SetDefaults({{"skin_price", "600"}, {"hat_price", "600"}});
    Fetch();
    RunFor(1.95);
    EXPECT_FALSE(result.has_value());
    RunFor(0.1);
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->faulted);
    // Fetched is not yet activated.
    EXPECT_EQ(RemoteConfig::GetValue("skin_price"), "600");
    EXPECT_TRUE(RemoteConfig::Activate());
    EXPECT_EQ(RemoteConfig::GetValue("skin_price"), "450");
    EXPECT_EQ(RemoteConfig::GetValue("hat_price"), "600");  // the defaults stay below
    // A key with neither an activated value nor a default gives no value, not an empty string.
    EXPECT_EQ(RemoteConfig::GetValue("ads_delay"), std::nullopt);
    EXPECT_FALSE(RemoteConfig::Activate());  // nothing new
}

TEST_F(RemoteConfigTest, ADelayLongerThanTheTimeOutEndsInAFault) {
    Settings::Set("remote_config.values", {{"skin_price", "450"}});
    Settings::Set("remote_config.delay", 8.0);
    // The time-out of 5 s comes before the answer at 8 s, so the fault is there by 6 s. The second
    // run goes on to 9 s, past the moment the answer was due.
    Fetch();
    RunFor(6.0);
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->faulted);
    RunFor(3.0);
    EXPECT_FALSE(RemoteConfig::Activate());  // the late answer was dropped
}

TEST_F(RemoteConfigTest, ActivatedValuesAndDefaultsAreThereInTheNextRun) {
    Settings::Set("remote_config.values", {{"ads_delay", "12"}});
    RemoteConfig::SetDefaults({{"hat_price", "500"}});
    Fetch();
    // With no delay set, one frame is enough to hand over the answer.
    Step();
    ASSERT_TRUE(result.has_value());
    RemoteConfig::Activate();

    Restart();
    EXPECT_EQ(RemoteConfig::GetValue("ads_delay"), "12");
    EXPECT_EQ(RemoteConfig::GetValue("hat_price"), "500");
    // An empty set replaces the kept defaults as a whole, while the activated values kept beside
    // them are untouched.
    RemoteConfig::SetDefaults({});
    Restart();
    EXPECT_EQ(RemoteConfig::GetValue("hat_price"), std::nullopt);
    EXPECT_EQ(RemoteConfig::GetValue("ads_delay"), "12");
}

TEST_F(RemoteConfigTest, ADamagedCacheFileStartsEmptyAndIsKeptAside) {
    engine::DataDirectory::Ensure();
    // This parses as JSON but holds a number where a string belongs, so the wrong shape alone
    // counts as damage.
    const std::string damaged = R"({"defaults": {"a": 5}})";
    engine::AtomicFile::Write(RemoteConfig::FilePath(), damaged);
    // This first read loads the file, which is why the log and the copy set aside are checked only
    // after it.
    EXPECT_EQ(RemoteConfig::GetValue("a"), std::nullopt);
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "remote_config.json"));
    std::filesystem::path aside = RemoteConfig::FilePath();
    aside += ".damaged";
    EXPECT_EQ(engine::AtomicFile::ReadAll(aside), damaged);
    // The next values kept make a new cache under the old name.
    RemoteConfig::SetDefaults({{"hat_price", "500"}});
    Restart();
    EXPECT_EQ(RemoteConfig::GetValue("hat_price"), "500");
    EXPECT_EQ(engine::AtomicFile::ReadAll(aside), damaged);
}

TEST_F(RemoteConfigTest, AYoungEnoughFetchIsServedFromTheCache) {
    Settings::Set("remote_config.values", {{"ads_delay", "12"}});
    Fetch();
    Step();
    ASSERT_FALSE(result->faulted);

    // From here a fetch that goes to its source must fault. Success with a lifetime of 3600 s
    // therefore shows that the cache answered, and the fault with 0 shows that such a lifetime
    // goes past it.
    Settings::Set("remote_config.fetch", "fail");
    Fetch(3600.0);
    Step();
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->faulted);
    Fetch(0.0);
    Step();
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->faulted);
}

TEST_F(RemoteConfigTest, TheDependencyCheckReportsTheConfiguredStatus) {
    std::optional<engine::DependencyResult> checked;
    RemoteConfig::CheckDependencies([&checked](const auto& r) { checked = r; });
    Step();
    ASSERT_TRUE(checked.has_value());
    EXPECT_TRUE(checked->available);

    // The configured word is handed on unchanged as the status, and makes the check report
    // unavailable.
    Settings::Set("remote_config.dependencies", "update_required");
    checked.reset();
    RemoteConfig::CheckDependencies([&checked](const auto& r) { checked = r; });
    Step();
    ASSERT_TRUE(checked.has_value());
    EXPECT_FALSE(checked->available);
    EXPECT_EQ(checked->status, "update_required");
}

TEST_F(RemoteConfigTest, AResetDropsWhatWasUnderWay) {
    Settings::Set("remote_config.values", {{"ads_delay", "12"}});
    Settings::Set("remote_config.delay", 1.0);
    Fetch();
    RemoteConfig::Reset();
    // Runs past the 1 s delay, when the dropped fetch would have called back.
    RunFor(2.0);
    EXPECT_FALSE(result.has_value());
}

// Adds a real HTTP source to the fixture. As a member of the derived class, `local` is destroyed
// before the fixture's own teardown, and its thread is joined there.
class RemoteConfigServerTest : public RemoteConfigTest {
  protected:
    // The route goes in before Start, and the address is read after it because the port is known
    // only once the server is bound. The handler copies `status` and `body`, since it runs on the
    // server's thread after this method has returned.
    void Serve(int status, std::string body) {
        local.server.Get("/config",
                         [status, body](const httplib::Request&, httplib::Response& res) {
                             res.status = status;
                             res.set_content(body, "application/json");
                         });
        local.Start();
        Settings::Set("remote_config.url", local.Url("/config"));
    }

    servicetest::LocalServer local;
};

TEST_F(RemoteConfigServerTest, TheServersValuesAreFetched) {
    // The second value is itself JSON in a string: its escapes are undone once and the inner text
    // is kept as text, not parsed.
    Serve(200, R"({"skin_price": "450", "level_data": "{\"levelDatas\":[]}"})");
    Fetch();
    // The answer arrives in real time from another thread. StepUntil sleeps at least 1 ms per
    // frame of 0.0001 s, so its 10 s limit lets about 1 s of engine time pass at most, well short
    // of the 5 s time-out.
    ASSERT_TRUE(StepUntil([this] { return result.has_value(); }));
    EXPECT_FALSE(result->faulted) << result->error;
    RemoteConfig::Activate();
    EXPECT_EQ(RemoteConfig::GetValue("skin_price"), "450");
    EXPECT_EQ(RemoteConfig::GetValue("level_data"), R"({"levelDatas":[]})");
}

// One wrong answer: what the server sends, and a part of the text that the fault's error must
// contain. `name` becomes the end of the test's name, so it holds letters only.
struct BadAnswer {
    const char* name;
    int status;
    const char* body;
    const char* error;
};

class RemoteConfigBadAnswerTest : public RemoteConfigServerTest,
                                  public ::testing::WithParamInterface<BadAnswer> {};

TEST_P(RemoteConfigBadAnswerTest, IsAFaultThatSaysWhy) {
    Serve(GetParam().status, GetParam().body);
    Fetch();
    ASSERT_TRUE(StepUntil([this] { return result.has_value(); }));
    EXPECT_TRUE(result->faulted);
    EXPECT_NE(result->error.find(GetParam().error), std::string::npos) << result->error;
    EXPECT_FALSE(RemoteConfig::Activate());
}

// The body sent with status 500 would be acceptable by itself, so there the status alone makes the
// fault. The others come with 200 and fail one step further each: parsing, the outer shape, then
// the type of one field.
INSTANTIATE_TEST_SUITE_P(Answers, RemoteConfigBadAnswerTest,
                         ::testing::Values(BadAnswer{"ServerError", 500, R"({"a": "1"})",
                                                     "HTTP status 500"},
                                           BadAnswer{"NotJson", 200, "<html>", "parse error"},
                                           BadAnswer{"NotAnObject", 200, R"(["450"])",
                                                     "must be an object of string values"},
                                           BadAnswer{"NumberValue", 200, R"({"skin_price": 450})",
                                                     "field 'skin_price' must be a string"}),
                         [](const auto& test) { return std::string(test.param.name); });

// The worst a configuration server can do ends the fetch in a fault within the fetch's
// time-out; the frames go on meanwhile and the values activated earlier stay.
TEST_F(RemoteConfigTest, AHostileServerEndsTheFetchInAFaultWithinItsTimeOut) {
    using servicetest::HostileServer;
    // Ends before the blank line that closes the headers, so that each case can add its own.
    // Without a Content-Length the body lasts until the connection closes.
    const std::string head = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
    const struct {
        const char* name;
        HostileServer::Behaviour behaviour;
    } cases[] = {
        {"stall", [](HostileServer& s, int, const std::string&) { s.Sleep(30); }},
        {"trickle",
         [head](HostileServer& s, int socket, const std::string&) {
             // Opens an object and then sends one blank a second, which JSON allows there: data
             // keeps coming and nothing is malformed, but the answer is never complete.
             HostileServer::Send(socket, head + "\r\n{");
             while (!s.Stopping() && HostileServer::Send(socket, " ")) {
                 s.Sleep(1.0);
             }
         }},
        {"endless body",
         [head](HostileServer& s, int socket, const std::string&) {
             HostileServer::Send(socket, head + "\r\n{\"a\": \"");
             // Each chunk lengthens a string whose closing quote never comes, as fast as the
             // client takes it.
             const std::string chunk(16384, 'x');
             while (!s.Stopping() && HostileServer::Send(socket, chunk)) {
             }
         }},
        {"a megabyte of nesting",
         [head](HostileServer&, int socket, const std::string&) {
             // A complete answer of 1,000,000 bytes with balanced brackets and a matching length,
             // so it is the nesting or the outer array that must be refused, not a cut-off body.
             const std::string deep = std::string(500000, '[') + std::string(500000, ']');
             HostileServer::Send(socket, head + "Content-Length: " + std::to_string(deep.size()) +
                                             "\r\n\r\n" + deep);
         }},
    };
    // No address is set yet, so this value comes from the settings. Activating it first gives each
    // case below something it could wrongly overwrite.
    Settings::Set("remote_config.values", nlohmann::json{{"kept", "yes"}});
    Fetch();
    RunFor(0.1);
    ASSERT_TRUE(RemoteConfig::Activate());

    Settings::Set("remote_config.timeout", 1.0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HostileServer server(c.behaviour);
        Settings::Set("remote_config.url", server.Url("/config"));
        Fetch();
        const auto start = std::chrono::steady_clock::now();
        double longestFrame = 0.0;
        // Engine time moves 0.005 s per frame, so the 1 s time-out takes about 200 frames, and the
        // sleep of 5 ms keeps real time from falling behind it. The 5 s limit turns a fetch that
        // never ends into a failed test instead of a hang.
        while (!result && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
            const auto before = std::chrono::steady_clock::now();
            Step(1, 0.005);
            // Measured before the sleep below, so that only the work of the frame counts.
            longestFrame = std::max(
                longestFrame,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(result.has_value());
        EXPECT_TRUE(result->faulted);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
        // No frame waited for the server or for reading its answer.
        EXPECT_LT(longestFrame, 0.1);
        EXPECT_FALSE(RemoteConfig::Activate());
        EXPECT_EQ(RemoteConfig::GetValue("kept"), "yes");
    }
}

}  // namespace
