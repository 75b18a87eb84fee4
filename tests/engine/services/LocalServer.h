#pragma once
// An HTTP server on 127.0.0.1 at a free port, on its own thread, for as long as it lives.
// Add the routes to `server` before calling Start().

#include <httplib.h>

#include <stdexcept>
#include <string>
#include <thread>

namespace servicetest {

class LocalServer {
  public:
    LocalServer() = default;
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;
    ~LocalServer() {
        server.stop();
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    void Start() {
        // One request per connection, so that no kept-alive connection holds up the stop.
        server.set_keep_alive_max_count(1);
        port_ = server.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) {
            throw std::runtime_error("cannot bind a local test server");
        }
        thread_ = std::thread([this] { server.listen_after_bind(); });
        // A stop before the loop runs would be missed and the loop would never end.
        while (!server.is_running()) {
            std::this_thread::yield();
        }
    }

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    httplib::Server server;

  private:
    int port_ = 0;
    std::thread thread_;
};

}  // namespace servicetest
