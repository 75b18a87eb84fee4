/*
 * Serves string settings from two layers, activated values over defaults, and brings in new ones
 * with a fetch that takes effect only on Activate. The layers, the last fetched set and its time
 * live in one Store, mirrored in a JSON file that Loaded reads on first use and Save rewrites
 * after changes. A fetch is a shared FetchOperation that an answer, a fault and a time-out race to
 * end; Finish lets the first one through. The Store has no lock: it is used on the main thread,
 * and the HTTP worker only fills a separate set of values.
 */
#include "engine/services/RemoteConfig.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataDirectory.h"
#include "engine/io/DataFile.h"
#include "engine/io/Json.h"
#include "engine/services/HttpClient.h"
#include "engine/services/MainThread.h"
#include "engine/services/ServiceSettings.h"

namespace engine {
namespace {

using Values = RemoteConfig::Values;

constexpr const char* FILE_NAME = "remote_config.json";
// 1,048,576 bytes. A longer answer fails in HttpClient as TooLarge and reaches the caller as a
// fault.
constexpr std::size_t MAX_ANSWER_BYTES = std::size_t{1} << 20;

struct Store {
    bool loaded = false;
    // The path this store was loaded from; Loaded starts over when it changes.
    std::filesystem::path file;
    Values defaults;
    Values activated;
    std::optional<Values> fetched;    // the last answer, until activated
    std::optional<double> fetchedAt;  // wall-clock seconds of the last completed fetch
    // The file could be neither read nor moved aside: it is not written over in this run.
    bool leftAlone = false;
    // Bumped by Reset, so that answers to requests made before it are dropped.
    std::uint64_t generation = 0;
};

// The bare store, without loading the file. Code that needs the values goes through Loaded.
Store& State() {
    static Store store;
    return store;
}

// Uses the system clock because the time is saved and compared in later runs, where engine time
// starts afresh.
double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A JSON object whose members are all strings, read from `source` (named in the errors).
Values ReadValues(const nlohmann::json& object, std::string_view source) {
    const JsonReader reader(object, source);
    Values values;
    // items() walks arrays too, with the index as the key, so the type is checked before the loop.
    if (!object.is_object()) {
        throw reader.Error("must be an object of string values");
    }
    for (const auto& [key, value] : object.items()) {
        values[key] = reader.String(key);
    }
    return values;
}

nlohmann::json ToJson(const Values& values) {
    // Starts as an object so that an empty set is written as {}; a default json value would be
    // null, which ReadValues refuses on the next load.
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [key, value] : values) {
        object[key] = value;
    }
    return object;
}

// It is a cache: starting empty costs one fetch. A file that cannot be read or does not load
// is moved aside (DataFile) so it can still be looked at.
constexpr std::string_view CONSEQUENCE = "the remote configuration starts empty";

// Fills the store member by member, so an exception can leave it half filled; Load clears it then.
// Save writes defaults and activated each time and the other two only when set, which is why only
// those are tested with Has.
void ReadInto(Store& store, const std::string& text) {
    const std::string name = store.file.string();
    const nlohmann::json parsed = Json::Parse(text, name);
    const JsonReader reader(parsed, name);
    store.defaults = ReadValues(reader.Object("defaults").Value(), name + " defaults");
    store.activated = ReadValues(reader.Object("activated").Value(), name + " activated");
    if (reader.Has("fetched")) {
        store.fetched = ReadValues(reader.Object("fetched").Value(), name + " fetched");
    }
    if (reader.Has("fetchedAt")) {
        // Seconds since 1970 need a double: a float is off by minutes.
        const nlohmann::json& at = parsed.at("fetchedAt");
        if (!at.is_number()) {
            throw reader.Error("fetchedAt", "must be a number");
        }
        store.fetchedAt = at.get<double>();
    }
}

// The inner try handles content that does not load: the store is emptied and the file moved aside.
// The outer one catches a failed read and also a failed PutAside, since an exception thrown inside
// the inner handler passes on to it.
void Load(Store& store) {
    try {
        const std::optional<std::string> text =
            DataFile::Read(store.file, AtomicFile::DEFAULT_MAX_BYTES, CONSEQUENCE);
        if (!text) {
            return;
        }
        try {
            ReadInto(store, *text);
        } catch (const std::exception& e) {
            // All four are cleared because the failure may come late: a bad `fetchedAt` is found
            // after the three sets have been read.
            store.defaults.clear();
            store.activated.clear();
            store.fetched.reset();
            store.fetchedAt.reset();
            DataFile::PutAside(store.file, e.what(), CONSEQUENCE);
        }
    } catch (const std::exception&) {
        // Logged where it failed; all that is left to do is to keep off the file.
        store.leftAlone = true;
    }
}

// Gives the store, reading the file on first use, after Reset or when the data path has changed.
Store& Loaded() {
    DeclareServiceSettings();
    Store& store = State();
    std::filesystem::path file = RemoteConfig::FilePath();
    if (!store.loaded || store.file != file) {
        // The generation has to survive the new Store. If a fetch began at 0 and Reset made it 1,
        // falling back to 0 here would let the old answer in.
        const std::uint64_t generation = store.generation;
        store = Store{};
        store.generation = generation;
        store.file = std::move(file);
        // Set before loading, so a file that failed to load is not tried again on each call.
        store.loaded = true;
        Load(store);
    }
    return store;
}

// Losing the file costs a fetch in the next run, not this run's values: DataFile says so once
// and the run goes on.
void Save(const Store& store) {
    if (store.leftAlone) {
        return;
    }
    nlohmann::json content = {{"defaults", ToJson(store.defaults)},
                              {"activated", ToJson(store.activated)}};
    // Left out when unset, so the next load finds them absent as well.
    if (store.fetched) {
        content["fetched"] = ToJson(*store.fetched);
    }
    if (store.fetchedAt) {
        content["fetchedAt"] = *store.fetchedAt;
    }
    try {
        // A missing directory is reported like a failed write; the values in memory stay in use.
        DataDirectory::Ensure();
    } catch (const std::exception& e) {
        DataFile::WriteFailed(store.file, e.what());
        return;
    }
    DataFile::Write(store.file, content.dump(2) + "\n");
}

void TraceOp(std::string_view op, std::string_view result, std::string_view error = {}) {
    if (!Trace::Enabled()) {
        return;
    }
    Trace::Line line{{"op", op}, {"result", result}};
    if (!error.empty()) {
        line["error"] = error;
    }
    Trace::Write("remote_config", line);
}

// One fetch under way: whichever of answer, fault or time-out comes first ends it.
struct FetchOperation {
    std::function<void(const FetchResult&)> done;
    // The store's generation when the fetch began; Finish drops the fetch if it has changed since.
    std::uint64_t generation = 0;
    // Engine real time in seconds, the base for both the delay and the time-out.
    double startedAt = 0.0;
    double delay = 0.0;
    bool finished = false;
};
using FetchPtr = std::shared_ptr<FetchOperation>;

// The single end of a fetch. Later arrivals, such as the time-out after an answer, find `finished`
// set and do nothing. `values` is empty for a fault and for a cache hit; then the fetched set and
// its time stay as they were, so a cache hit does not prolong the cache.
void Finish(const FetchPtr& fetch, const FetchResult& result, std::optional<Values> values) {
    Store& store = Loaded();
    if (fetch->finished || fetch->generation != store.generation) {
        return;
    }
    fetch->finished = true;
    if (values) {
        // Stored and saved before `done` runs, so the callback can call Activate at once and get
        // the new values.
        store.fetched = std::move(values);
        store.fetchedAt = WallSeconds();
        Save(store);
    }
    TraceOp("fetch", result.faulted ? "faulted" : "completed", result.error);
    fetch->done(result);
}

void Fault(const FetchPtr& fetch, std::string error) {
    Finish(fetch, FetchResult{true, std::move(error)}, std::nullopt);
}

// The answer is handed over no earlier than the configured delay after the request.
void Answer(const FetchPtr& fetch, Values values) {
    // With a start at 10 and a delay of 2, an answer arriving at 10.5 is handed over at 12, one
    // arriving at 13 at once. The time-out keeps running meanwhile: a delay of 5 with a time-out
    // of 3 ends as a fault at 13. If both fall due together the time-out wins, having been
    // scheduled first.
    const double at = std::max(Time::realtimeSinceStartup(), fetch->startedAt + fetch->delay);
    MainThread::PostAt(at, [fetch, values = std::move(values)]() mutable {
        Finish(fetch, FetchResult{}, std::move(values));
    });
}

void Request(const FetchPtr& fetch, const std::string& url, double timeout) {
    HttpRequest request;
    request.url = url;
    request.timeoutSeconds = timeout;
    // The stall period never exceeds the total time: a time-out of 4 s gives 4, one of 30 s keeps
    // the default 10.
    request.lowSpeedSeconds = std::min(timeout, request.lowSpeedSeconds);
    request.maxBytes = MAX_ANSWER_BYTES;
    // Read on the worker thread: an answer of a megabyte of nesting must not cost a frame.
    auto values = std::make_shared<Values>();
    // The worker writes only to `values`, not to the fetch or the store. The main thread reads it
    // after the completion has been posted, so the two never touch it together.
    request.onWorker = [values, url](const HttpResponse& response) {
        // Stricter than HttpClient, which accepts any status below 400: a 204 is refused here. The
        // exception makes the response an Answer failure, which the callback below turns into a
        // fault.
        if (response.status != 200) {
            throw std::runtime_error(
                fmt::format("the server answered with HTTP status {}", response.status));
        }
        *values = ReadValues(Json::Parse(response.body, url), url);
    };
    // HttpClient has the same time-out as the timer set in Fetch; whichever fires second is
    // ignored by Finish.
    HttpClient::Send(std::move(request), [fetch, url, values](const HttpResponse& response) {
        if (!response.Succeeded()) {
            Fault(fetch, fmt::format("{}: {}", url, response.Describe()));
            return;
        }
        Answer(fetch, std::move(*values));
    });
}

}  // namespace

std::filesystem::path RemoteConfig::FilePath() {
    // Worked out on each call, which is how Loaded can notice another data directory.
    return DataDirectory::Get() / FILE_NAME;
}

void RemoteConfig::CheckDependencies(std::function<void(const DependencyResult&)> done) {
    Loaded();
    const std::uint64_t generation = State().generation;
    DependencyResult result;
    result.status = Settings::GetString("remote_config.dependencies");
    result.available = result.status == "available";
    // Scheduled for now rather than called, so `done` runs from a pump and never inside this call.
    // The result is fixed here; a setting changed before the pump has no effect on it.
    MainThread::PostAt(Time::realtimeSinceStartup(),
                       [generation, done = std::move(done), result = std::move(result)] {
                           // A Reset between the call and the pump drops the answer.
                           if (generation != State().generation) {
                               return;
                           }
                           TraceOp("check_dependencies", result.status);
                           done(result);
                       });
}

void RemoteConfig::SetDefaults(Values defaults) {
    Store& store = Loaded();
    // Replaces the whole set: a key absent from the new defaults is gone.
    store.defaults = std::move(defaults);
    Save(store);
    TraceOp("set_defaults", fmt::format("{} values", store.defaults.size()));
}

void RemoteConfig::Fetch(double cacheLifetimeSeconds,
                         std::function<void(const FetchResult&)> done) {
    Store& store = Loaded();
    const std::string mode = Settings::GetString("remote_config.fetch");
    if (mode != "normal" && mode != "fail" && mode != "never") {
        throw std::runtime_error(fmt::format(
            "setting 'remote_config.fetch' must be normal, fail or never, not '{}'", mode));
    }
    auto fetch = std::make_shared<FetchOperation>();
    fetch->done = std::move(done);
    fetch->generation = store.generation;
    fetch->startedAt = Time::realtimeSinceStartup();
    fetch->delay = Settings::GetDouble("remote_config.delay");
    const double timeout = Settings::GetDouble("remote_config.timeout");

    // Tested before the mode, so a fresh cache completes the fetch even when the setting is fail
    // or never. With a lifetime of 3600, values fetched 600 s ago are enough and ones from 4000 s
    // ago are not; a lifetime of 0 or less forces a fetch.
    if (cacheLifetimeSeconds > 0.0 && store.fetchedAt &&
        WallSeconds() - *store.fetchedAt < cacheLifetimeSeconds) {
        MainThread::PostAt(fetch->startedAt,
                           [fetch] { Finish(fetch, FetchResult{}, std::nullopt); });
        return;
    }
    if (mode == "fail") {
        MainThread::PostAt(fetch->startedAt, [fetch] {
            Fault(fetch, "the fetch failed (setting remote_config.fetch is \"fail\")");
        });
        return;
    }
    // Returns before the time-out is set, so `done` is not called at all in this mode.
    if (mode == "never") {
        return;
    }
    // Set before the request goes out, so the fetch has an end whatever the source does.
    MainThread::PostAt(fetch->startedAt + timeout, [fetch, timeout] {
        Fault(fetch, fmt::format("no answer within {} s", timeout));
    });
    // An address takes precedence; the local values are used only when it is empty.
    if (const std::string url = Settings::GetString("remote_config.url"); !url.empty()) {
        Request(fetch, url, timeout);
        return;
    }
    const nlohmann::json& local = Settings::Get("remote_config.values");
    if (!local.empty()) {
        Answer(fetch, ReadValues(local, "setting 'remote_config.values'"));
    }
    // Otherwise the device is offline: only the time-out ends the fetch.
}

bool RemoteConfig::Activate() {
    Store& store = Loaded();
    if (!store.fetched) {
        TraceOp("activate", "nothing new");
        return false;
    }
    store.activated = std::move(*store.fetched);
    // A moved-from optional still counts as set, so without this a second Activate would install
    // the emptied set over the good one.
    store.fetched.reset();
    Save(store);
    TraceOp("activate", "activated");
    return true;
}

// Looks in the activated values, then in the defaults. Fetched values are not consulted before
// Activate. The result is a copy, so it outlasts later changes to the store.
std::optional<std::string> RemoteConfig::GetValue(std::string_view key) {
    const Store& store = Loaded();
    if (const auto found = store.activated.find(key); found != store.activated.end()) {
        return found->second;
    }
    if (const auto found = store.defaults.find(key); found != store.defaults.end()) {
        return found->second;
    }
    return std::nullopt;
}

// Makes the next use read the file again and cuts off callbacks still pending from before. The
// file itself is not touched, so what was saved comes back.
void RemoteConfig::Reset() {
    Store& store = State();
    store.loaded = false;
    ++store.generation;
}

}  // namespace engine
