#include "engine/io/Preferences.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Trace.h"
#include "engine/io/DataDirectory.h"
#include "engine/io/DataFile.h"
#include "engine/io/Json.h"
#include "engine/io/Utf8.h"

namespace engine {
namespace {

constexpr const char* FILE_NAME = "prefs.json";
// A store of names and counters; a hand-edited file a thousand times larger is still read.
constexpr std::size_t MAX_BYTES = std::size_t{1} << 20;
constexpr const char* CONSEQUENCE = "the preferences start empty";

struct Store {
    bool loaded = false;
    std::filesystem::path file;
    nlohmann::json values = nlohmann::json::object();
    bool unsaved = false;
    // The file could be neither read nor moved aside: it is left alone for the rest of the run.
    bool leftAlone = false;
};

Store& State() {
    static Store store;
    return store;
}

// A damaged file is moved aside rather than overwritten by the next change, so that what it
// held can still be looked at; the store goes on empty.
void Load(Store& store) {
    try {
        const std::optional<std::string> text = DataFile::Read(store.file, MAX_BYTES, CONSEQUENCE);
        if (!text) {
            return;
        }
        try {
            nlohmann::json parsed = Json::Parse(*text, store.file.string());
            if (!parsed.is_object()) {
                throw std::runtime_error(
                    fmt::format("{}: the top level is not a JSON object", store.file.string()));
            }
            store.values = std::move(parsed);
        } catch (const std::exception& error) {
            DataFile::PutAside(store.file, error.what(), CONSEQUENCE);
        }
    } catch (const std::exception&) {
        // Logged where it failed; all that is left to do is to keep off the file.
        store.leftAlone = true;
    }
}

Store& Loaded() {
    Store& store = State();
    std::filesystem::path file = Preferences::FilePath();
    if (!store.loaded || store.file != file) {
        store = Store{};
        store.file = std::move(file);
        store.loaded = true;
        Load(store);
    }
    return store;
}

// A change that cannot be written stays in memory (the run goes on with it) and goes out with
// the next change or Save.
void WriteThrough(Store& store) {
    store.unsaved = true;
    if (store.leftAlone) {
        return;
    }
    try {
        DataDirectory::Ensure();
    } catch (const std::exception& e) {
        DataFile::WriteFailed(store.file, e.what());
        return;
    }
    if (DataFile::Write(store.file, store.values.dump(2) + "\n")) {
        store.unsaved = false;
    }
}

void TraceChange(std::string_view key, const nlohmann::json& value) {
    if (Trace::Enabled()) {
        Trace::Write("pref", {{"key", key}, {"value", value}});
    }
}

void Set(std::string_view key, nlohmann::json value) {
    if (!IsValidUtf8(key)) {
        throw std::invalid_argument("a preference key must be valid UTF-8");
    }
    Store& store = Loaded();
    TraceChange(key, value);
    store.values[std::string(key)] = std::move(value);
    WriteThrough(store);
}

const nlohmann::json* Find(std::string_view key) {
    const nlohmann::json& values = Loaded().values;
    const auto found = values.find(key);
    return found == values.end() ? nullptr : &*found;
}

}  // namespace

std::filesystem::path Preferences::FilePath() {
    return DataDirectory::Get() / FILE_NAME;
}

void Preferences::SetInt(std::string_view key, int value) {
    Set(key, value);
}

void Preferences::SetFloat(std::string_view key, float value) {
    // JSON has no NaN or infinity; they would come back as null.
    if (!std::isfinite(value)) {
        throw std::invalid_argument(
            fmt::format("preference '{}': {} cannot be stored", key, value));
    }
    Set(key, static_cast<double>(value));
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    if (!IsValidUtf8(value)) {
        throw std::invalid_argument(
            fmt::format("preference '{}': the value is not valid UTF-8", key));
    }
    Set(key, std::string(value));
}

int Preferences::GetInt(std::string_view key, int fallback) {
    const nlohmann::json* value = Find(key);
    if (value == nullptr || !value->is_number_integer()) {
        return fallback;
    }
    // A hand-edited file may hold integers that do not fit.
    if (value->is_number_unsigned()) {
        const auto number = value->get<std::uint64_t>();
        return number <= INT_MAX ? static_cast<int>(number) : fallback;
    }
    const auto number = value->get<std::int64_t>();
    return number >= INT_MIN && number <= INT_MAX ? static_cast<int>(number) : fallback;
}

float Preferences::GetFloat(std::string_view key, float fallback) {
    const nlohmann::json* value = Find(key);
    return value != nullptr && value->is_number_float() ? static_cast<float>(value->get<double>())
                                                        : fallback;
}

std::string Preferences::GetString(std::string_view key, std::string_view fallback) {
    const nlohmann::json* value = Find(key);
    return value != nullptr && value->is_string() ? value->get<std::string>()
                                                  : std::string(fallback);
}

bool Preferences::HasKey(std::string_view key) {
    return Find(key) != nullptr;
}

void Preferences::DeleteKey(std::string_view key) {
    Store& store = Loaded();
    const auto found = store.values.find(key);
    if (found == store.values.end()) {
        return;
    }
    TraceChange(key, nullptr);
    store.values.erase(found);
    WriteThrough(store);
}

void Preferences::DeleteAll() {
    Store& store = Loaded();
    if (store.values.empty()) {
        return;
    }
    for (const auto& item : store.values.items()) {
        TraceChange(item.key(), nullptr);
    }
    store.values = nlohmann::json::object();
    WriteThrough(store);
}

void Preferences::Save() {
    Store& store = Loaded();
    if (store.unsaved) {
        WriteThrough(store);
    }
}

void Preferences::Reset() {
    State() = Store{};
}

}  // namespace engine
