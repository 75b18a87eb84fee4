/*
 * Keeps one table of declared settings, each with its default, current value, description and
 * optional range. Declarations must come first, because Apply rejects a value whose key is not in
 * the table. LoadFile and Set both go through Apply, which walks the JSON, checks each value
 * against its declaration and puts the old table back if one fails. The typed getters read the
 * current value from the same table.
 */
#include "engine/core/Settings.h"

#include <map>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/io/Json.h"

namespace engine {
namespace {

struct Entry {
    nlohmann::json defaultValue;
    nlohmann::json value;
    std::string description;
    std::optional<SettingRange> range;
};

// A static inside the function is built on first use, so Declare works even during static
// initialisation. The std::less<> comparator lets a string_view be looked up without making a
// string.
std::map<std::string, Entry, std::less<>>& Table() {
    static std::map<std::string, Entry, std::less<>> table;
    return table;
}

// The order of arguments matters: a is the default and b the new value. Default 5 refuses 5.5, and
// 5.0 too since it parses as a float, while default 0.5 accepts 2.
bool SameKind(const nlohmann::json& a, const nlohmann::json& b) {
    if (a.is_number() && b.is_number()) {
        // An integer setting takes no fraction; a float one takes any number.
        return !(a.is_number_integer() && b.is_number_float());
    }
    return a.type() == b.type();
}

const char* KindName(const nlohmann::json& value) {
    if (value.is_number_integer()) {
        return "an integer";
    }
    if (value.is_number()) {
        return "a number";
    }
    if (value.is_boolean()) {
        return "true or false";
    }
    if (value.is_string()) {
        return "a string";
    }
    if (value.is_array()) {
        return "a list";
    }
    return "an object";
}

void ApplyAt(const nlohmann::json& values, const std::string& prefix, std::string_view source) {
    for (const auto& [name, value] : values.items()) {
        const std::string key = prefix.empty() ? name : prefix + "." + name;
        auto it = Table().find(key);
        // The table is asked before descending, so a setting whose default is an object takes its
        // value whole. Only an undeclared object is treated as a prefix: "ads" holding "fill"
        // becomes "ads.fill".
        if (it == Table().end()) {
            if (value.is_object()) {
                ApplyAt(value, key, source);
                continue;
            }
            throw std::runtime_error(fmt::format("{}: unknown setting '{}'", source, key));
        }
        if (!SameKind(it->second.defaultValue, value)) {
            throw std::runtime_error(fmt::format("{}: setting '{}' must be {}", source, key,
                                                 KindName(it->second.defaultValue)));
        }
        // A range belongs only on a number setting, because the check converts the value to
        // double.
        if (const auto& range = it->second.range) {
            // Written so that NaN is outside every range too.
            const double number = value.get<double>();
            if (!(number >= range->min && number <= range->max)) {
                throw std::runtime_error(fmt::format("{}: setting '{}' must be from {} to {}",
                                                     source, key, range->min, range->max));
            }
        }
        // Stored at once, before later keys are checked; undoing it after a failure is left to
        // Apply.
        it->second.value = value;
    }
}

// An undeclared key here is a mistake in the program, hence logic_error rather than the
// runtime_error used for bad input.
const Entry& Find(std::string_view key) {
    auto it = Table().find(key);
    if (it == Table().end()) {
        throw std::logic_error(fmt::format("setting '{}' was never declared", key));
    }
    return it->second;
}

}  // namespace

void Settings::Declare(const std::string& key, nlohmann::json defaultValue, std::string description,
                       std::optional<SettingRange> range) {
    if (Table().contains(key)) {
        return;
    }
    Table()[key] = Entry{defaultValue, defaultValue, std::move(description), range};
}

bool Settings::IsDeclared(std::string_view key) {
    return Table().contains(key);
}

void Settings::LoadFile(const std::filesystem::path& path) {
    Apply(Json::ReadFile(path, MAX_FILE_BYTES), path.string());
}

void Settings::Apply(const nlohmann::json& values, std::string_view source) {
    if (!values.is_object()) {
        throw std::runtime_error(fmt::format("{}: settings must be a JSON object", source));
    }
    // Check everything before changing anything, so a bad file leaves the settings as they were.
    auto saved = Table();
    try {
        ApplyAt(values, "", source);
    } catch (...) {
        Table() = std::move(saved);
        throw;
    }
}

void Settings::Set(const std::string& key, nlohmann::json value, std::string_view source) {
    // A dotted key works unsplit, since at the top level ApplyAt looks up the name exactly as
    // given.
    Apply(nlohmann::json{{key, std::move(value)}}, source);
}

// The reference points into the table: a later Apply changes what it shows, and a failed one
// replaces the whole table, so it must not be held across either.
const nlohmann::json& Settings::Get(std::string_view key) {
    return Find(key).value;
}
int Settings::GetInt(std::string_view key) {
    return Find(key).value.get<int>();
}
float Settings::GetFloat(std::string_view key) {
    // A float setting may hold an integer, such as 2 from a file; get converts it.
    return Find(key).value.get<float>();
}
double Settings::GetDouble(std::string_view key) {
    return Find(key).value.get<double>();
}
bool Settings::GetBool(std::string_view key) {
    return Find(key).value.get<bool>();
}
std::string Settings::GetString(std::string_view key) {
    return Find(key).value.get<std::string>();
}

void Settings::ResetValues() {
    for (auto& [key, entry] : Table()) {
        entry.value = entry.defaultValue;
    }
}

// Lists defaults, not current values, in key order. A setting "ads.fill" with default 1 and range
// 0 to 1 starts its line with "ads.fill (default 1, 0 to 1)".
std::string Settings::Describe() {
    std::string out;
    for (const auto& [key, entry] : Table()) {
        const std::string range =
            entry.range ? fmt::format(", {} to {}", entry.range->min, entry.range->max) : "";
        out += fmt::format("  {} (default {}{}): {}\n", key, entry.defaultValue.dump(), range,
                           entry.description);
    }
    return out;
}

}  // namespace engine
