#include "engine/services/HttpClient.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "LocalServer.h"
#include "ServiceFixture.h"

namespace {

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;

class HttpClientTest : public servicetest::ServiceFixture {
  protected:
    HttpClientTest() {
        local.server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello there", "text/plain");
        });
        local.server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no", "text/plain");
        });
        local.server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(5000, 'x'), "text/plain");
        });
        local.server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
        });
        local.Start();
    }

    // Sends and steps until the answer came back.
    HttpResponse Send(HttpRequest request) {
        std::optional<HttpResponse> answer;
        HttpClient::Send(std::move(request), [&answer](const HttpResponse& r) { answer = r; });
        EXPECT_TRUE(StepUntil([&answer] { return answer.has_value(); }));
        return answer.value_or(HttpResponse{});
    }

    servicetest::LocalServer local;
};

TEST_F(HttpClientTest, AGetBringsTheStatusAndTheBodyBackAndIsTraced) {
    HttpRequest request;
    request.url = local.Url("/hello");
    const HttpResponse ok = Send(request);
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body, "hello there");
    EXPECT_EQ(ok.error, "");

    request.url = local.Url("/missing");
    const HttpResponse missing = Send(request);
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.error, "");  // an answer, even if not the wanted one

    const auto lines = TraceOf("http");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["method"], "GET");
    EXPECT_EQ(lines[0]["url"], local.Url("/hello"));
    EXPECT_EQ(lines[0]["status"], 200);
    EXPECT_EQ(lines[1]["status"], 404);
}

TEST_F(HttpClientTest, APostSendsItsHeadersAndBody) {
    HttpRequest request;
    request.method = "POST";
    request.url = local.Url("/echo");
    request.headers = {{"Content-Type", "application/json"}};
    request.body = R"({"act":1})";
    const HttpResponse answer = Send(request);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, R"(application/json|{"act":1})");
}

TEST_F(HttpClientTest, AnAnswerOverTheSizeLimitIsAnError) {
    HttpRequest request;
    request.url = local.Url("/big");
    request.maxBytes = 4096;
    const HttpResponse answer = Send(request);
    EXPECT_EQ(answer.body, "");
    EXPECT_NE(answer.error.find("larger than 4096 bytes"), std::string::npos) << answer.error;
    EXPECT_EQ(TraceOf("http").at(0)["error"], answer.error);
}

TEST_F(HttpClientTest, NoServerAndOtherProtocolsAreErrorsNotAnswers) {
    HttpRequest request;
    request.url = "http://127.0.0.1:1/nothing-listens-here";
    const HttpResponse refused = Send(request);
    EXPECT_EQ(refused.status, 0);
    EXPECT_NE(refused.error, "");

    request.url = "file:///etc/passwd";
    const HttpResponse file = Send(request);
    EXPECT_EQ(file.status, 0);
    EXPECT_EQ(file.body, "");
    EXPECT_NE(file.error, "");
}

TEST_F(HttpClientTest, OnlyGetAndPostAreSpoken) {
    HttpRequest request;
    request.method = "DELETE";
    request.url = local.Url("/hello");
    EXPECT_THROW(HttpClient::Send(request, [](const HttpResponse&) {}), std::invalid_argument);
}

}  // namespace
