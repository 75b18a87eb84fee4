// A headless run that talks to a server keeps its clock to the wall clock while a request is
// out, and races ahead as before when none is.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "LocalServer.h"
#include "ServiceFixture.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/services/HttpClient.h"
#include "platform/headless/HeadlessBackend.h"

namespace {

class Asker : public engine::Component {
  public:
    std::string url;
    // Points at a variable of the test, which must outlive the run. Start reads this and `url`, so
    // both have to be set after AddComponent and before the first frame.
    std::optional<double>* answeredAt = nullptr;

    void Start() override {
        engine::HttpRequest request;
        request.url = url;
        // The pointer is copied so that the callback captures the address itself and not `this`,
        // and needs nothing from the component when the answer comes.
        std::optional<double>* at = answeredAt;
        engine::HttpClient::Send(request, [at](const engine::HttpResponse&) {
            *at = engine::Time::realtimeSinceStartup();
        });
    }
};

class HeadlessPacingTest : public servicetest::ServiceFixture {};

TEST_F(HeadlessPacingTest, AnAnswerLandsAsMuchGameTimeLaterAsItTookOnTheWallClock) {
    servicetest::LocalServer local;
    local.server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        res.set_content("late", "text/plain");
    });
    local.Start();
    std::optional<double> answeredAt;
    Asker* asker = engine::GameObject::Create("Asker")->AddComponent<Asker>();
    asker->url = local.Url("/slow");
    asker->answeredAt = &answeredAt;

    engine::HeadlessOptions options;
    // The run ends after 3 seconds of game time. A clock that raced while the request was out
    // would use these up long before the server's 300 ms had passed.
    options.maxSeconds = 3.0;
    engine::HeadlessBackend::Run(*world, options);
    ASSERT_TRUE(answeredAt.has_value()) << "the run raced past the answer";
    // The lower bound sits just under the server's 300 ms and would also catch a request that
    // failed at once. The upper one leaves half a second for connecting and scheduling.
    EXPECT_GE(*answeredAt, 0.29);
    EXPECT_LT(*answeredAt, 0.8);
}

TEST_F(HeadlessPacingTest, WithNoRequestOutTheClockRacesAhead) {
    engine::HeadlessOptions options;
    options.maxSeconds = 600.0;
    const auto start = std::chrono::steady_clock::now();
    const long frames = engine::HeadlessBackend::Run(*world, options);
    // 600 seconds at 60 frames a second. Doing them in under 10 seconds means running at least 60
    // times faster than real time.
    EXPECT_EQ(frames, 36000);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

}  // namespace
