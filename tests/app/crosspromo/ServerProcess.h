#pragma once
// The development campaign server as a child process on a free loopback port: started with
// its standard output (the port, then one line per request) in a file, and stopped with the
// signal a person's Ctrl-C would send.

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/Program.h"

namespace crosspromo_test {

class ServerProcess {
  public:
    // Serves `campaigns` (and the media beside it) with `extra` flags; its output goes to
    // `dir`/server.out and server.err. Throws when it does not say its port within 10 s.
    ServerProcess(const std::filesystem::path& campaigns, const std::filesystem::path& dir,
                  std::vector<std::string> extra = {})
        : out_(dir / "server.out") {
        std::vector<std::string> arguments = {"--campaigns", campaigns.string(), "--port", "0"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        pid_ = testing_support::StartProgram(CAMPAIGN_SERVER, arguments, dir / "server.err", out_);
        if (pid_ < 0) {
            throw std::runtime_error("the campaign server did not start");
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Lines().empty()) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                throw std::runtime_error("the campaign server ended before it said its port");
            }
            if (std::chrono::steady_clock::now() > deadline) {
                Stop();
                throw std::runtime_error("the campaign server did not say its port");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        port_ = std::stoi(Lines().front());
    }
    ~ServerProcess() { Stop(); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return port_; }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // Every whole line written so far, the port first.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::ifstream in(out_);
        for (std::string line; std::getline(in, line);) {
            if (!in.eof()) {
                lines.push_back(line);
            }
        }
        return lines;
    }
    // The request lines without their times: "GET /media/a.png 200 1234 bytes".
    std::vector<std::string> Requests() const {
        std::vector<std::string> requests;
        const std::vector<std::string> lines = Lines();
        for (size_t i = 1; i < lines.size(); ++i) {
            requests.push_back(lines[i].substr(lines[i].find(' ') + 1));
        }
        return requests;
    }
    // Requests() once it holds at least `count` lines: the server writes a request's line
    // after its answer has gone out. What there is after 10 s otherwise.
    std::vector<std::string> Await(size_t count) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::vector<std::string> requests = Requests();
        while (requests.size() < count && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            requests = Requests();
        }
        return requests;
    }
    // Seconds since the server started at which each request was answered.
    std::vector<double> Times() const {
        std::vector<double> times;
        const std::vector<std::string> lines = Lines();
        for (size_t i = 1; i < lines.size(); ++i) {
            times.push_back(std::stod(lines[i]));
        }
        return times;
    }

    // SIGTERM and the exit code (-1 when it did not exit by itself).
    int Stop() {
        if (pid_ <= 0) {
            return exitCode_;
        }
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return exitCode_;
    }

  private:
    std::filesystem::path out_;
    pid_t pid_ = -1;
    int port_ = 0;
    int exitCode_ = -1;
};

}  // namespace crosspromo_test
