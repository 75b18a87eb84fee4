#pragma once
// HTTP requests off the main thread. One worker thread runs every transfer (libcurl); the
// answer comes back on the main thread through MainThread, in a later frame. Certificates
// and host names are always checked, only http and https are spoken (redirects included),
// every request has a time-out and a limit on the size of its answer. Each finished request
// is traced as an "http" line with `method`, `url`, `status` and, when it failed, `error`.
// Used by the remote configuration and, later, the cross-promotion campaigns.

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct HttpRequest {
    std::string method = "GET";  // "GET" or "POST"
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;  // sent with POST
    double timeoutSeconds = 10.0;
    std::size_t maxBytes = std::size_t{1} << 20;
};

struct HttpResponse {
    long status = 0;    // the HTTP status code; 0 when no answer came
    std::string body;   // the answer's bytes
    std::string error;  // why the transfer failed; empty when an answer came (any status)
};

class HttpClient {
  public:
    using Callback = std::function<void(const HttpResponse&)>;

    // Main thread. Starts the request and returns at once; `done` runs on the main thread.
    // Throws std::invalid_argument for a method other than GET or POST.
    static void Send(HttpRequest request, Callback done);
};

}  // namespace engine
