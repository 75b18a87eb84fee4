/*
 * Builds each report as ordered JSON, so keys stay in the order they are added, and gives it to
 * the trace when tracing is on, then to Append. Append puts the time fields in front, has the data
 * directory ensured and adds one line to the file; a standard exception on the way goes to
 * DataFile as a lost report.
 */
#include "engine/services/Analytics.h"

#include <chrono>
#include <exception>

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/io/DataDirectory.h"
#include "engine/io/DataFile.h"

namespace engine {
namespace {

using Line = nlohmann::ordered_json;

constexpr const char* FILE_NAME = "analytics.jsonl";

void Append(Line line) {
    // Holds the bare name until FilePath returns, so a failure before that still has a file to
    // report.
    std::filesystem::path file = FILE_NAME;
    try {
        const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
        Line out{{"time", fmt::format("{:%Y-%m-%dT%H:%M:%SZ}", now)},
                 {"rt", Time::realtimeSinceStartup()}};
        out.update(line);
        file = Analytics::FilePath();
        DataDirectory::Ensure();
        DataFile::Append(file, out.dump() + "\n");
    } catch (const std::exception& e) {
        DataFile::WriteFailed(file, fmt::format("An analytics report is lost: {}", e.what()));
    }
}

}  // namespace

std::filesystem::path Analytics::FilePath() {
    return DataDirectory::Get() / FILE_NAME;
}

void Analytics::LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) {
    // An explicit array, so a report without parameters writes [] and not null.
    Line params = Line::array();
    for (const AnalyticsParameter& parameter : parameters) {
        std::visit(
            [&](const auto& value) {
                // Pairs keep a repeated name twice, where an object would hold it once; a double
                // stays a JSON number.
                params.push_back(Line::array({parameter.name, value}));
            },
            parameter.value);
    }
    if (Trace::Enabled()) {
        Trace::Write("analytics", {{"event", name}, {"params", params}});
    }
    Append({{"event", name}, {"params", params}});
}

void Analytics::SetUserProperty(std::string_view name, std::string_view value) {
    if (Trace::Enabled()) {
        Trace::Write("user_property", {{"name", name}, {"value", value}});
    }
    Append({{"user_property", name}, {"value", value}});
}

}  // namespace engine
