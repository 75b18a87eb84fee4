// The development campaign server: the campaign list, the status reports and the media files
// of the in-house cross-promotion, served on the loopback interface only, so the game can be
// played against a real server on a developer's machine and in the tests.
//
//     campaign-server --campaigns DIR/campaigns.json [--media DIR] [--port 8765]
//
// The first line on stdout is the port it listens on (a free one with --port 0); then one
// line per request: seconds since start, method, target, status and what was answered or
// why not. Ctrl-C or SIGTERM stops it.

#include <httplib.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include <fmt/format.h>
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "CampaignBook.h"
#include "MediaFolder.h"
#include "StatusReport.h"

namespace {

namespace fs = std::filesystem;
using campaign_server::CampaignBook;
using campaign_server::MediaFolder;

constexpr const char* HOST = "127.0.0.1";
// A status report is a few hundred bytes; anything much larger is not one.
constexpr size_t MAX_REPORT_BYTES = 64 * 1024;

struct Options {
    fs::path campaigns;
    fs::path media;
    int port = 8765;
    double mediaDelay = 0.0;
};

class RequestLog {
  public:
    // What the handler of the request being answered on this thread wants said about it.
    static std::string& Detail() {
        thread_local std::string detail;
        return detail;
    }

    void Line(const std::string& text) {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        const std::lock_guard lock(mutex_);
        std::cout << fmt::format("{:.3f} {}", seconds, text) << std::endl;
    }

  private:
    std::mutex mutex_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

void ServeList(const Options& options, int port, const httplib::Request& request,
               httplib::Response& response) {
    const std::string appId = request.get_param_value("appId");
    const std::string os = request.get_param_value("os");
    if (!request.has_param("appId") || (os != "1" && os != "2")) {
        response.status = 400;
        RequestLog::Detail() = "needs appId and os (1 or 2)";
        return;
    }
    try {
        // Read again for every list, so the campaigns can be edited while the server runs.
        const CampaignBook book = CampaignBook::Load(options.campaigns);
        const nlohmann::ordered_json answer =
            book.AnswerFor(appId, fmt::format("http://{}:{}/media/", HOST, port));
        response.set_content(answer.dump(), "application/json");
        RequestLog::Detail() =
            fmt::format("{} campaign(s){}", answer["result"].size(),
                        book.Knows(appId) ? "" : fmt::format(" (no app '{}')", appId));
    } catch (const std::exception& error) {
        response.status = 500;
        RequestLog::Detail() = error.what();
    }
}

void ServeReport(const Options& options, const httplib::Request& request,
                 httplib::Response& response) {
    const campaign_server::StatusReportCheck check =
        campaign_server::CheckStatusReport(request.get_header_value("Content-Type"), request.body);
    if (!check.report) {
        response.status = 400;
        // The problem may quote the body's own bytes, which need not be UTF-8.
        response.set_content(nlohmann::json{{"code", 400}, {"error", check.problem}}.dump(
                                 -1, ' ', false, nlohmann::json::error_handler_t::replace),
                             "application/json");
        RequestLog::Detail() = check.problem;
        return;
    }
    const campaign_server::StatusReport& report = *check.report;
    std::string note;
    try {
        if (!CampaignBook::Load(options.campaigns).Runs(report.appId, report.campId)) {
            // Not an error: the game keeps showing cached campaigns that have since ended.
            note = " (not a running campaign of that app)";
        }
    } catch (const std::exception& error) {
        note = fmt::format(" (campaigns unreadable: {})", error.what());
    }
    response.set_content(R"({"code":200})", "application/json");
    RequestLog::Detail() = fmt::format(R"({}{})",
                                       nlohmann::ordered_json{{"appId", report.appId},
                                                              {"deviceId", report.deviceId},
                                                              {"campId", report.campId},
                                                              {"os", report.os},
                                                              {"act", report.act},
                                                              {"type", report.type}}
                                           .dump(),
                                       note);
}

void ServeMedia(const Options& options, const MediaFolder& media, const httplib::Request& request,
                httplib::Response& response) {
    const std::string name = request.matches[1];
    MediaFolder::File file = media.Read(name);
    if (!file.bytes) {
        response.status = 404;
        RequestLog::Detail() = file.problem;
        return;
    }
    if (options.mediaDelay > 0.0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(options.mediaDelay));
    }
    RequestLog::Detail() = fmt::format("{} bytes", file.bytes->size());
    response.set_content(std::move(*file.bytes), campaign_server::MediaType(name));
}

int Serve(const Options& options) {
    const MediaFolder media(options.media.empty() ? options.campaigns.parent_path()
                                                  : options.media);
    // A bad file is a mistake worth hearing about before the first request.
    CampaignBook::Load(options.campaigns);

    // The stop signals are taken by one thread that stops the server; every other thread
    // (the server's pool included) inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    httplib::Server server;
    RequestLog log;
    server.set_payload_max_length(MAX_REPORT_BYTES);
    // The library's own options would let a second server share a port that is taken, and
    // the game might then talk to either; a restart may still reuse a port just let go.
    server.set_socket_options([](socket_t socket) {
        const int on = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    });
    const int port = options.port == 0
                         ? server.bind_to_any_port(HOST)
                         : (server.bind_to_port(HOST, options.port) ? options.port : -1);
    if (port < 0) {
        std::cerr << fmt::format("campaign-server: cannot listen on {}:{}\n", HOST, options.port);
        return 1;
    }
    std::cout << port << std::endl;
    std::cerr << fmt::format("campaign-server: campaigns from {}, media from {}, on http://{}:{}\n",
                             options.campaigns.string(), media.folder().string(), HOST, port);

    server.Get("/api/camp/get", [&](const httplib::Request& request, httplib::Response& response) {
        ServeList(options, port, request, response);
    });
    server.Post("/api/camp/update",
                [&](const httplib::Request& request, httplib::Response& response) {
                    ServeReport(options, request, response);
                });
    server.Get("/media/(.*)", [&](const httplib::Request& request, httplib::Response& response) {
        ServeMedia(options, media, request, response);
    });
    // Said before the answer goes out (the logger would run after it), so whoever got an
    // answer finds its line already written, and the lines come in the order of the answers.
    server.set_post_routing_handler(
        [&log](const httplib::Request& request, httplib::Response& response) {
            std::string& detail = RequestLog::Detail();
            log.Line(fmt::format("{} {} {}{}{}", request.method, request.target, response.status,
                                 detail.empty() ? "" : " ", detail));
            detail.clear();
        });

    std::atomic<bool> stopping = false;
    std::thread stopper([&server, &stopping, stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        stopping = true;
        server.stop();
    });
    const bool listened = server.listen_after_bind();
    if (!stopping) {
        // The server ended for a reason of its own: end the stopper's wait too.
        kill(getpid(), SIGTERM);
    }
    stopper.join();
    return listened ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    CLI::App cli("Development campaign server for the in-house cross-promotion");
    cli.add_option("--campaigns", options.campaigns, "JSON file of the campaigns of each app key")
        ->required()
        ->check(CLI::ExistingFile);
    cli.add_option("--media", options.media,
                   "folder of the media files (by default the campaigns file's folder)")
        ->check(CLI::ExistingDirectory);
    cli.add_option("--port", options.port, "port on 127.0.0.1; 0 picks a free one (8765)")
        ->check(CLI::Range(0, 65535));
    cli.add_option("--media-delay", options.mediaDelay,
                   "seconds to hold each media answer, to watch the downloads one by one (0)")
        ->check(CLI::Range(0.0, 60.0));
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return cli.exit(error);
    }
    try {
        return Serve(options);
    } catch (const std::exception& error) {
        std::cerr << "campaign-server: " << error.what() << "\n";
        return 2;
    }
}
