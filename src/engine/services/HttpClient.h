#pragma once
// HTTP requests off the main thread. One worker thread runs every transfer (libcurl); the
// answer comes back on the main thread through MainThread, in a later frame. Certificates
// and host names are always checked, only http and https are spoken (redirects included),
// redirects are few, and every request has a total time-out, a floor on its speed and a limit on
// the size of its answer that is enforced while the answer arrives. A failure is classified
// (HttpErrorKind) and logged; each finished request is traced as an "http" line with `method`,
// `url`, `status` and, when it failed, `error` and `error_kind` (an answer with an error
// status has `error_kind` "http_status" and, when the server sent one, `retry_after`).
// There are no retries: the caller decides.
//
// A headless run paces its clock to wall time while a request is in flight (InFlight), so
// that a server's answer lands at the moment it would in a real run.
//
// Used by the remote configuration and the cross-promotion campaigns.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

enum class HttpErrorKind {
    None,
    Timeout,     // no whole answer within the time-out, or the answer stalled
    TooLarge,    // the answer passed its size limit (it is cut off there)
    Redirect,    // too many redirects, or one to an address that is not http or https
    Protocol,    // the server broke HTTP: a wrong length, a cut or garbled answer
    Connection,  // no connection: nothing listens, the name is unknown, TLS failed
    HttpStatus,  // an answer came, with a status of 400 or more
    Answer,      // the answer came whole, but its reader (HttpRequest::onWorker) refused it
};

// "timeout", "too_large", "redirect", "protocol", "connection", "http_status", "answer"
// ("" for None): the names in the trace and the log.
const char* HttpErrorKindName(HttpErrorKind kind);

struct HttpResponse;

struct HttpRequest {
    std::string method = "GET";  // "GET" or "POST"
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;  // sent with POST
    // The whole exchange, connection and redirects included.
    double timeoutSeconds = 10.0;
    // An answer that arrives slower than `lowSpeedBytes` a second for `lowSpeedSeconds` fails
    // as a time-out, so a trickling server is given up long before the total time-out.
    long lowSpeedBytes = 100;
    double lowSpeedSeconds = 10.0;
    std::size_t maxBytes = std::size_t{1} << 20;
    // Runs on the worker thread once an answer came whole with a status below 400, before it
    // is handed to the main thread: read it there, so that a large or hostile answer never
    // costs a frame. What it throws fails the request (HttpErrorKind::Answer, its message as
    // the error).
    std::function<void(const HttpResponse&)> onWorker;
};

struct HttpResponse {
    long status = 0;    // the HTTP status code; 0 when no answer came
    std::string body;   // the answer's bytes
    std::string error;  // why the transfer failed; empty when an answer came (any status)
    HttpErrorKind kind = HttpErrorKind::None;
    // The server's Retry-After, in seconds, on an answer with an error status that had one.
    std::optional<double> retryAfterSeconds;

    // True for an answer that came whole with a status below 400 and passed its reader.
    bool Succeeded() const { return kind == HttpErrorKind::None; }
    // One line for the log: the error, or the error status and the server's Retry-After.
    std::string Describe() const;
};

class HttpClient {
  public:
    using Callback = std::function<void(const HttpResponse&)>;

    // Main thread. Starts the request and returns at once; `done` runs on the main thread.
    // Throws std::invalid_argument for a method other than GET or POST.
    static void Send(HttpRequest request, Callback done);

    // Any thread: the requests sent whose answers have not yet been handed to the main thread.
    static int InFlight();
};

}  // namespace engine
