/*
 * Builds one record of an impression and uses it twice: as it is for the trace, and merged behind
 * the time fields for the line appended to the file. Ordered JSON keeps the keys as added: time,
 * rt, event, app, campaign, params. A standard exception while finding the directory or writing is
 * handed to DataFile as a lost record.
 */
#include "engine/services/Attribution.h"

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

std::filesystem::path Attribution::FilePath() {
    return DataDirectory::Get() / "attribution.jsonl";
}

void Attribution::RecordCrossPromoteImpression(std::string_view appId, std::string_view campaign,
                                               const Parameters& parameters) {
    // Starts as an array so that an empty parameter list gives [], not null; repeated names stay
    // separate pairs.
    nlohmann::ordered_json params = nlohmann::ordered_json::array();
    for (const auto& [name, value] : parameters) {
        params.push_back(nlohmann::ordered_json::array({name, value}));
    }
    const nlohmann::ordered_json record{{"event", "cross_promote_impression"},
                                        {"app", appId},
                                        {"campaign", campaign},
                                        {"params", params}};
    if (Trace::Enabled()) {
        Trace::Write("attribution", record);
    }
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    nlohmann::ordered_json line{{"time", fmt::format("{:%Y-%m-%dT%H:%M:%SZ}", now)},
                                {"rt", Time::realtimeSinceStartup()}};
    line.update(record);
    // Declared before the try so the handler has a file name even when FilePath itself throws.
    std::filesystem::path file = "attribution.jsonl";
    try {
        file = FilePath();
        DataDirectory::Ensure();
        DataFile::Append(file, line.dump() + "\n");
    } catch (const std::exception& e) {
        DataFile::WriteFailed(file, fmt::format("An attribution record is lost: {}", e.what()));
    }
}

}  // namespace engine
