/*
 * Runs HTTP requests through libcurl on one worker thread and posts each outcome back to the main
 * thread. Send wraps a request and its callback in a Transfer and queues it; the worker gives it a
 * curl handle, drives it with the others in Run, lets Finish turn curl's result into a response
 * and passes it to Deliver. A Transfer has one owner at a time along this path, so its fields need
 * no lock. What the threads share is the incoming list under its mutex, the stop flag and the
 * in-flight count.
 */
#include "engine/services/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/services/MainThread.h"

namespace engine {
namespace {

// From Send until the answer has been handed to the main thread.
std::atomic<int> inFlight = 0;

// Set twice in Configure, once for the first address and once for redirects, since curl keeps a
// separate list for each.
constexpr const char* PROTOCOLS = "http,https";
// A sixth redirect ends the transfer with CURLE_TOO_MANY_REDIRECTS, which Classify reports as
// Redirect.
constexpr long MAX_REDIRECTS = 5;

// One request and everything curl points into while it runs. It lives behind a unique_ptr so that
// its address stays put when the vectors holding it grow: curl keeps raw pointers to the struct
// and to errorText. The handle and the header list stay null until the worker takes the transfer,
// and the destructor copes with both states.
struct Transfer {
    HttpRequest request;
    HttpClient::Callback done;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    HttpResponse response;
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};

    // The handle must have left the multi handle before this runs; Collect and the end of Run see
    // to that.
    ~Transfer() {
        curl_slist_free_all(headers);
        if (easy != nullptr) {
            curl_easy_cleanup(easy);
        }
    }
};

// Takes one chunk of the answer. The limit is checked before appending, so the body never grows
// past maxBytes: with a limit of 1000 and 900 bytes held, a chunk of 100 is kept and one of 101
// ends the transfer.
std::size_t Receive(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (transfer->response.body.size() + bytes > transfer->request.maxBytes) {
        // curl reports only a write error for this, so the flag is what lets Classify tell the
        // size limit from other failures.
        transfer->tooLarge = true;
        return 0;  // curl ends the transfer with a write error
    }
    transfer->response.body.append(data, bytes);
    return bytes;
}

long Milliseconds(double seconds) {
    return std::max(1L, static_cast<long>(std::ceil(seconds * 1000.0)));
}

void Configure(Transfer& transfer) {
    CURL* easy = transfer.easy;
    const HttpRequest& request = transfer.request;
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, PROTOCOLS);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, PROTOCOLS);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds(request.timeoutSeconds));
    // Here too 0 would switch the check off, hence the floor of 1 on both values; the period is in
    // whole seconds, so 0.5 s counts as 1.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, std::max(1L, request.lowSpeedBytes));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME,
                     std::max(1L, static_cast<long>(std::ceil(request.lowSpeedSeconds))));
    // Keeps curl from using signals for its time-outs, which is not sound in a program with
    // several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "slidearena");
    // Stops an answer whose announced length is over the limit before its body is read. Receive
    // still has to count, as a server may announce no length.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Receive);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
    for (const auto& [name, value] : request.headers) {
        // curl_slist_append copies the text, so this string may go at the end of each round.
        const std::string line = fmt::format("{}: {}", name, value);
        transfer.headers = curl_slist_append(transfer.headers, line.c_str());
    }
    // curl does not copy the list, so the Transfer keeps it until the handle is done with.
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);
    if (request.method == "POST") {
        // The size has to be set before the body is copied: without it curl would measure the body
        // as a C string and cut it at the first zero byte. Setting the body also turns the request
        // into a POST; without it curl sends a GET.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request.body.c_str());
    }
}

void Deliver(std::unique_ptr<Transfer> transfer) {
    // The callback and the answer move to the main thread; the curl handle stays here.
    MainThread::Post([method = transfer->request.method, url = transfer->request.url,
                      done = std::move(transfer->done), response = std::move(transfer->response)] {
        // Lowered before the callback runs, so the callback no longer counts its own request, and
        // an exception from it cannot leave the count too high.
        --inFlight;
        if (Trace::Enabled()) {
            Trace::Line line{{"method", method}, {"url", url}, {"status", response.status}};
            if (!response.Succeeded()) {
                line["error"] = response.Describe();
                line["error_kind"] = HttpErrorKindName(response.kind);
            }
            if (response.retryAfterSeconds) {
                line["retry_after"] = *response.retryAfterSeconds;
            }
            Trace::Write("http", line);
        }
        if (!response.Succeeded()) {
            Log::Info("HTTP {} {} failed ({}): {}", method, url, HttpErrorKindName(response.kind),
                      response.Describe());
        }
        done(response);
    });
}

// The one worker: a curl multi handle that runs every transfer at once and sleeps in
// curl_multi_poll until a transfer moves or a new request wakes it.
class Worker {
  public:
    // curl is set up first because Run uses multi_ at once. The thread starts in the body, when
    // stop_, mutex_ and incoming_, declared after thread_, already exist.
    Worker() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi_ = curl_multi_init();
        thread_ = std::thread([this] { Run(); });
    }
    // The flag is set before the wake-up, so the worker sees it on waking instead of sleeping out
    // its poll. The join must precede the cleanup, as Run uses multi_ to its last line. Transfers
    // still in incoming_ have no curl handle yet, so they can be destroyed after curl is shut
    // down.
    ~Worker() {
        stop_ = true;
        curl_multi_wakeup(multi_);
        thread_.join();
        curl_multi_cleanup(multi_);
        curl_global_cleanup();
    }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    void Add(std::unique_ptr<Transfer> transfer) {
        {
            const std::scoped_lock lock(mutex_);
            incoming_.push_back(std::move(transfer));
        }
        // curl_multi_wakeup may be called from any thread, unlike the other calls on the multi
        // handle. A wake-up that comes before the worker sleeps is not lost: the next poll returns
        // at once.
        curl_multi_wakeup(multi_);
    }

  private:
    void Run() {
        std::vector<std::unique_ptr<Transfer>> running;
        while (!stop_) {
            // New transfers are added before the perform call, so they start in the same round.
            TakeIncoming(running);
            int active = 0;
            curl_multi_perform(multi_, &active);
            Collect(running);
            // Sleeps for at most a second when nothing moves and nobody wakes it.
            curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
        // Transfers still running when the game ends are dropped unanswered.
        for (const auto& transfer : running) {
            // Detached here because `running` destroys the easy handles when Run returns, while
            // multi_ still exists.
            curl_multi_remove_handle(multi_, transfer->easy);
        }
    }

    void TakeIncoming(std::vector<std::unique_ptr<Transfer>>& running) {
        std::vector<std::unique_ptr<Transfer>> incoming;
        {
            // Only the swap happens under the lock, so Send never waits for curl's set-up work.
            const std::scoped_lock lock(mutex_);
            incoming.swap(incoming_);
        }
        for (auto& transfer : incoming) {
            transfer->easy = curl_easy_init();
            if (transfer->easy == nullptr) {
                transfer->response.error = "cannot start a transfer";
                transfer->response.kind = HttpErrorKind::Connection;
                // This transfer never reaches `running`, so it is answered here; otherwise its
                // callback would not run and the in-flight count would stay raised.
                Deliver(std::move(transfer));
                continue;
            }
            Configure(*transfer);
            curl_multi_add_handle(multi_, transfer->easy);
            running.push_back(std::move(transfer));
        }
    }

    void Collect(std::vector<std::unique_ptr<Transfer>>& running) {
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
            if (message->msg != CURLMSG_DONE) {
                continue;
            }
            // The message belongs to the multi handle and is invalid once the easy handle is
            // removed, so both values are copied out first.
            CURL* easy = message->easy_handle;
            const CURLcode result = message->data.result;
            curl_multi_remove_handle(multi_, easy);
            // The search finds an entry because TakeIncoming puts each handle it adds to multi_
            // into `running` as well.
            auto found = std::find_if(running.begin(), running.end(),
                                      [easy](const auto& t) { return t->easy == easy; });
            std::unique_ptr<Transfer> transfer = std::move(*found);
            running.erase(found);
            // Finish asks the easy handle for details, so it must come before Deliver, which
            // destroys the handle with the transfer.
            Finish(*transfer, result);
            Deliver(std::move(transfer));
        }
    }

    // Fills in the response from curl's result. An error status such as 404 is still CURLE_OK to
    // curl, so it is sorted out here; its body is kept, and `error` stays empty because Describe
    // words it from the status. When the transfer itself failed, the status stays 0.
    static void Finish(Transfer& transfer, CURLcode result) {
        HttpResponse& response = transfer.response;
        if (result == CURLE_OK) {
            curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &response.status);
            if (response.status >= 400) {
                response.kind = HttpErrorKind::HttpStatus;
                // curl turns both forms of the header, a number of seconds or a date, into
                // seconds, and gives 0 when there was none.
                curl_off_t retryAfter = 0;
                if (curl_easy_getinfo(transfer.easy, CURLINFO_RETRY_AFTER, &retryAfter) ==
                        CURLE_OK &&
                    retryAfter > 0) {
                    response.retryAfterSeconds = static_cast<double>(retryAfter);
                }
                return;
            }
            Read(transfer);
            return;
        }
        // Drops a partly received body, so a caller cannot take it for an answer.
        response.body.clear();
        response.kind = Classify(transfer, result);
        if (response.kind == HttpErrorKind::TooLarge) {
            response.error =
                fmt::format("the answer is larger than {} bytes", transfer.request.maxBytes);
        } else if (transfer.errorText[0] != '\0') {
            response.error = transfer.errorText;
        } else {
            response.error = curl_easy_strerror(result);
        }
    }

    // The caller's reader runs here, off the frames.
    static void Read(Transfer& transfer) {
        if (!transfer.request.onWorker) {
            return;
        }
        // An exception leaving the worker thread would end the program, so it becomes a failed
        // response; the status and body stay as received.
        try {
            transfer.request.onWorker(transfer.response);
        } catch (const std::exception& e) {
            transfer.response.kind = HttpErrorKind::Answer;
            transfer.response.error = e.what();
        }
    }

    static HttpErrorKind Classify(const Transfer& transfer, CURLcode result) {
        // Comes before the switch: a transfer stopped by Receive carries a write error, which
        // would fall to the default and be called Protocol.
        if (transfer.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
            return HttpErrorKind::TooLarge;
        }
        switch (result) {
            // Covers both the total time-out and the low-speed limit, as curl uses one code for
            // them.
            case CURLE_OPERATION_TIMEDOUT:
                return HttpErrorKind::Timeout;
            case CURLE_TOO_MANY_REDIRECTS:
                return HttpErrorKind::Redirect;
            case CURLE_UNSUPPORTED_PROTOCOL: {
                // Refused after a redirect: the server pointed away from http and https.
                long redirects = 0;
                curl_easy_getinfo(transfer.easy, CURLINFO_REDIRECT_COUNT, &redirects);
                return redirects > 0 ? HttpErrorKind::Redirect : HttpErrorKind::Protocol;
            }
            case CURLE_COULDNT_RESOLVE_PROXY:
            case CURLE_COULDNT_RESOLVE_HOST:
            case CURLE_COULDNT_CONNECT:
            case CURLE_SSL_CONNECT_ERROR:
            case CURLE_PEER_FAILED_VERIFICATION:
            case CURLE_SSL_CERTPROBLEM:
            case CURLE_SSL_CACERT_BADFILE:
            case CURLE_SEND_ERROR:
                return HttpErrorKind::Connection;
            case CURLE_RECV_ERROR: {
                // Cut off in the middle of an answer is the server's fault, not the network's.
                long status = 0;
                // The status is above 0 only if a status line had arrived before the connection
                // broke.
                curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
                return status > 0 ? HttpErrorKind::Protocol : HttpErrorKind::Connection;
            }
            default:
                return HttpErrorKind::Protocol;
        }
    }

    CURLM* multi_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stop_ = false;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Transfer>> incoming_;  // guarded by mutex_
};

// Starts the thread on the first Send. The static is destroyed at program end, where its
// destructor joins the thread.
Worker& TheWorker() {
    static Worker worker;
    return worker;
}

}  // namespace

const char* HttpErrorKindName(HttpErrorKind kind) {
    switch (kind) {
        case HttpErrorKind::None:
            return "";
        case HttpErrorKind::Timeout:
            return "timeout";
        case HttpErrorKind::TooLarge:
            return "too_large";
        case HttpErrorKind::Redirect:
            return "redirect";
        case HttpErrorKind::Protocol:
            return "protocol";
        case HttpErrorKind::Connection:
            return "connection";
        case HttpErrorKind::HttpStatus:
            return "http_status";
        case HttpErrorKind::Answer:
            return "answer";
    }
    // Reached only by a value outside the enumerators; with no default in the switch, compilers
    // can warn about a new kind left without a name.
    return "";
}

std::string HttpResponse::Describe() const {
    if (kind != HttpErrorKind::HttpStatus) {
        // A reader's exception may have an empty message, and a successful response has no error;
        // both are described by their status.
        return error.empty() ? fmt::format("HTTP status {}", status) : error;
    }
    if (retryAfterSeconds) {
        return fmt::format("the server answered with HTTP status {} (retry after {} s)", status,
                           *retryAfterSeconds);
    }
    return fmt::format("the server answered with HTTP status {}", status);
}

int HttpClient::InFlight() {
    return inFlight.load();
}

void HttpClient::Send(HttpRequest request, Callback done) {
    // Checked before the count is raised, so a refused request leaves no trace in InFlight.
    if (request.method != "GET" && request.method != "POST") {
        throw std::invalid_argument(
            fmt::format("HTTP method '{}' is not supported (GET or POST)", request.method));
    }
    // The main-thread queue comes first, so that it outlives the worker when the program ends.
    MainThread::EnsurePump();
    // Counted before it is queued, so no thread sees a request under way that InFlight leaves out.
    ++inFlight;
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(request);
    transfer->done = std::move(done);
    TheWorker().Add(std::move(transfer));
}

}  // namespace engine
