/*
 * Runs the HTTP client against servers on the same machine, first a well-behaved one and then one
 * whose raw bytes each case scripts. Sending returns at once and the transfer goes on elsewhere,
 * so the tests step frames until the callback has filled in an answer. An `onWorker` reader sees
 * the response before that callback and can still turn it into a failure. Failures arrive as a
 * response with an error text and a kind; only an unsupported method throws from the call itself.
 * Finished requests also leave an "http" line in the trace, which the tests compare with the
 * answer.
 */
#include "engine/services/HttpClient.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>

#include "HostileServer.h"
#include "LocalServer.h"
#include "ServiceFixture.h"
#include "engine/core/Time.h"

namespace {

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;

class HttpClientTest : public servicetest::ServiceFixture {
  protected:
    // The routes are registered before Start, because the server reads them from its own threads
    // once it is running, and because Url needs the port it listens on.
    HttpClientTest() {
        local.server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello there", "text/plain");
        });
        local.server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no", "text/plain");
        });
        // 5000 bytes pass under the default limit but go over the 4096 that one test sets.
        local.server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(5000, 'x'), "text/plain");
        });
        local.server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            // The header and the body come back joined by a bar, so one comparison checks that
            // both were sent.
            res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
        });
        local.Start();
    }

    // Sends and steps until the answer came back.
    HttpResponse Send(HttpRequest request) {
        std::optional<HttpResponse> answer;
        HttpClient::Send(std::move(request), [&answer](const HttpResponse& r) { answer = r; });
        EXPECT_TRUE(StepUntil([&answer] { return answer.has_value(); }));
        // If no answer came, the test has already failed above; the empty response lets it go on
        // instead of throwing on an empty optional.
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

    request.url = local.Url("/big");
    EXPECT_EQ(Send(request).body, std::string(5000, 'x'));

    const auto lines = TraceOf("http");
    // The requests went out one after another, each waiting for its answer, so the trace lines
    // stand in the same order.
    ASSERT_EQ(lines.size(), 3u);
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
    // A body over the limit is dropped whole, not cut to its first 4096 bytes.
    EXPECT_EQ(answer.body, "");
    EXPECT_NE(answer.error.find("larger than 4096 bytes"), std::string::npos) << answer.error;
    EXPECT_EQ(TraceOf("http").at(0)["error"], answer.error);
}

TEST_F(HttpClientTest, NoServerAndOtherProtocolsAreErrorsNotAnswers) {
    HttpRequest request;
    request.url = "http://127.0.0.1:1/nothing-listens-here";
    const HttpResponse refused = Send(request);
    // Status 0 means that no HTTP answer was received, which tells a refused connection from a
    // 404.
    EXPECT_EQ(refused.status, 0);
    EXPECT_NE(refused.error, "");

    // Only web protocols are accepted: a file URL has to fail without any of the file's content
    // coming back.
    request.url = "file:///etc/passwd";
    const HttpResponse file = Send(request);
    EXPECT_EQ(file.status, 0);
    EXPECT_EQ(file.body, "");
    EXPECT_NE(file.error, "");
}

TEST_F(HttpClientTest, AReaderOnTheWorkerSeesTheAnswerAndItsRefusalFailsTheRequest) {
    HttpRequest request;
    request.url = local.Url("/hello");
    std::string seen;
    // `seen` is written on the worker and read here only after Send has brought the answer, so the
    // two threads do not touch it at the same time.
    request.onWorker = [&seen](const HttpResponse& r) { seen = r.body; };
    EXPECT_TRUE(Send(request).Succeeded());
    EXPECT_EQ(seen, "hello there");

    // What the reader throws must be caught on the worker, as an exception that leaves a thread
    // ends the program. Its text becomes the error of a request whose transfer itself went well.
    request.onWorker = [](const HttpResponse&) { throw std::runtime_error("not a list"); };
    const HttpResponse refused = Send(request);
    EXPECT_EQ(refused.kind, engine::HttpErrorKind::Answer);
    EXPECT_EQ(refused.error, "not a list");
    EXPECT_EQ(TraceOf("http").back()["error_kind"], "answer");

    // No reader for an error status: there is nothing of the wanted kind to read.
    request.url = local.Url("/missing");
    request.onWorker = [](const HttpResponse&) { ADD_FAILURE() << "read a 404"; };
    EXPECT_EQ(Send(request).kind, engine::HttpErrorKind::HttpStatus);
}

TEST_F(HttpClientTest, OnlyGetAndPostAreSpoken) {
    HttpRequest request;
    request.method = "DELETE";
    request.url = local.Url("/hello");
    // The refusal comes straight from the call, so there is no answer to wait for and no frame to
    // step.
    EXPECT_THROW(HttpClient::Send(request, [](const HttpResponse&) {}), std::invalid_argument);
}

// Servers that stall, trickle, flood, lie or hang up: each request ends in a classified error
// within its limits, while the frames go on.
class HostileHttpTest : public servicetest::ServiceFixture {};

using Behaviour = servicetest::HostileServer::Behaviour;
using servicetest::HostileServer;

// The blank line that ends the head is left out on purpose: each case adds its own headers and
// then closes the head with an extra \r\n.
const std::string OK_HEAD = "HTTP/1.1 200 OK\r\nConnection: close\r\n";

TEST_F(HostileHttpTest, EveryMisbehaviourEndsInItsKindOfErrorWithinItsLimit) {
    const struct {
        const char* name;
        Behaviour behaviour;
        engine::HttpErrorKind kind;
        // The limit in wall-clock time, from sending to the answer. Cases that run into the 1.5
        // second timeout get 2.5, the others 2.0.
        double withinSeconds;
    } cases[] = {
        {"accepts and never answers",
         [](HostileServer& s, int, const std::string&) { s.Sleep(30); },
         engine::HttpErrorKind::Timeout, 2.5},
        {"trickles a byte a second",
         [](HostileServer& s, int socket, const std::string&) {
             HostileServer::Send(socket, OK_HEAD + "Content-Length: 100\r\n\r\n");
             // The loop ends when the client hangs up or the server is being destroyed; without
             // the second check the destructor would wait for this thread.
             while (!s.Stopping() && HostileServer::Send(socket, "x")) {
                 s.Sleep(1.0);
             }
         },
         engine::HttpErrorKind::Timeout, 2.5},
        {"sends an endless body",
         [](HostileServer& s, int socket, const std::string&) {
             // With no Content-Length the client cannot know the size beforehand and has to count
             // what arrives. The cap of 65536 bytes is four chunks of 16384, so the fifth goes
             // over it.
             HostileServer::Send(socket, OK_HEAD + "\r\n");
             const std::string chunk(16384, 'x');
             while (!s.Stopping() && HostileServer::Send(socket, chunk)) {
             }
         },
         engine::HttpErrorKind::TooLarge, 2.0},
        {"announces a body over the cap",
         [](HostileServer& s, int socket, const std::string&) {
             // No byte of the body follows, so the client must refuse on the announced length
             // alone; waiting for data would end in a Timeout instead.
             HostileServer::Send(socket, OK_HEAD + "Content-Length: 1000000000\r\n\r\n");
             s.Sleep(30);
         },
         engine::HttpErrorKind::TooLarge, 2.0},
        {"sends less than its Content-Length",
         [](HostileServer&, int socket, const std::string&) {
             // Five bytes of the promised 100 arrive before the connection closes, which must not
             // pass for a complete short body.
             HostileServer::Send(socket, OK_HEAD + "Content-Length: 100\r\n\r\nshort");
         },
         engine::HttpErrorKind::Protocol, 2.0},
        {"resets the connection mid-body",
         [](HostileServer& s, int socket, const std::string&) {
             HostileServer::Send(socket, OK_HEAD + "Content-Length: 100\r\n\r\nhalf");
             // The pause gives the first bytes time to arrive, so that the reset falls in the
             // middle of the body.
             s.Sleep(0.2);
             // Lingering switched on with a time of zero makes the close that follows the
             // behaviour send a reset instead of an orderly end.
             const linger reset{1, 0};
             setsockopt(socket, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
         },
         engine::HttpErrorKind::Protocol, 2.0},
        {"is not a web server",
         [](HostileServer&, int socket, const std::string&) {
             HostileServer::Send(socket, "SSH-2.0-OpenSSH\r\n\r\n");
         },
         engine::HttpErrorKind::Protocol, 2.0},
        {"redirects to itself for ever",
         [](HostileServer&, int socket, const std::string&) {
             // The relative target leads back to this server, which gives the same reply to any
             // path, so only a limit on the number of hops ends the chain.
             HostileServer::Send(socket,
                                 "HTTP/1.1 302 Found\r\nLocation: /again\r\n"
                                 "Content-Length: 0\r\nConnection: close\r\n\r\n");
         },
         engine::HttpErrorKind::Redirect, 2.0},
        {"redirects to a local file",
         [](HostileServer&, int socket, const std::string&) {
             // The rule on protocols has to hold for the target of a redirect too, not just for
             // the URL the caller gave.
             HostileServer::Send(socket,
                                 "HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\n"
                                 "Content-Length: 0\r\nConnection: close\r\n\r\n");
         },
         engine::HttpErrorKind::Redirect, 2.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One server per case, destroyed at the end of the round. Its destructor sets the stop
        // flag, which cuts a Sleep(30) short within milliseconds, so a stalled case does not hold
        // up the next.
        HostileServer server(c.behaviour);
        HttpRequest request;
        request.url = server.Url("/list");
        request.timeoutSeconds = 1.5;
        request.lowSpeedSeconds = 1.0;
        request.maxBytes = 64 * 1024;
        std::optional<HttpResponse> answer;
        const auto start = std::chrono::steady_clock::now();
        HttpClient::Send(request, [&answer](const HttpResponse& r) { answer = r; });
        // Sending must not block the frame, not even on a server that never answers.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
        const std::int64_t framesBefore = engine::Time::frameCount();
        ASSERT_TRUE(StepUntil([&answer] { return answer.has_value(); }));
        const double took =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        EXPECT_LT(took, c.withinSeconds);
        // The frames went on meanwhile, one every millisecond or so.
        EXPECT_GT(static_cast<double>(engine::Time::frameCount() - framesBefore), took * 100);
        EXPECT_EQ(answer->kind, c.kind) << answer->error;
        EXPECT_FALSE(answer->error.empty());
        // Bytes that did arrive, such as "short" or "half", are not handed over with an error.
        EXPECT_EQ(answer->body, "");
        // Earlier cases have left their lines in the same trace, so the last one belongs to this
        // request.
        const auto line = TraceOf("http").back();
        EXPECT_EQ(line["error_kind"], engine::HttpErrorKindName(c.kind));
        EXPECT_TRUE(Logged(engine::LogLevel::Info,
                           std::string("(") + engine::HttpErrorKindName(c.kind) + ")"));
        // A failed request has to leave the count as well; headless runs hold their clock to real
        // time while a request is out.
        EXPECT_EQ(HttpClient::InFlight(), 0);
    }
}

TEST_F(HostileHttpTest, BusyAnswersAreErrorStatusesThatCarryTheirRetryAfter) {
    for (const int status : {429, 503}) {
        HostileServer server([status](HostileServer&, int socket, const std::string&) {
            HostileServer::Send(socket, "HTTP/1.1 " + std::to_string(status) +
                                            " Busy\r\nRetry-After: 120\r\nContent-Length: 4"
                                            "\r\nConnection: close\r\n\r\nbusy");
        });
        HttpRequest request;
        request.url = server.Url("/list");
        std::optional<HttpResponse> answer;
        HttpClient::Send(request, [&answer](const HttpResponse& r) { answer = r; });
        ASSERT_TRUE(StepUntil([&answer] { return answer.has_value(); }));
        EXPECT_EQ(answer->status, status);
        EXPECT_EQ(answer->kind, engine::HttpErrorKind::HttpStatus);
        // The header's 120 is read as seconds and shows up in the field, in the description and in
        // the trace.
        EXPECT_EQ(answer->retryAfterSeconds, 120.0);
        EXPECT_NE(answer->Describe().find("retry after 120 s"), std::string::npos)
            << answer->Describe();
        const auto line = TraceOf("http").back();
        EXPECT_EQ(line["error_kind"], "http_status");
        EXPECT_EQ(line["retry_after"], 120.0);
        // Asked once: the client never tries again on its own.
        EXPECT_EQ(server.Connections(), 1);
    }
}

}  // namespace
