#pragma once
// The analytics service: named events with ordered parameters, and user properties. Each
// call appends one JSON line to "analytics.jsonl" in the data directory,
//     {"time":"2024-05-01T10:00:00Z","rt":12.5,"event":"Start","params":[["level","lv3"]]}
//     {"time":"2024-05-01T10:00:00Z","rt":12.5,"user_property":"level_user","value":"lv3"}
// and one trace line of kind "analytics" (`event`, `params` as [name, value] pairs) or
// "user_property" (`name`, `value`). Reporting never stops the game: a line that cannot be
// written is lost, and the first of a run of such losses is an error in the log (DataFile).

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

struct AnalyticsParameter {
    std::string name;
    std::variant<std::string, double> value;
};

class Analytics {
  public:
    static void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters);
    static void SetUserProperty(std::string_view name, std::string_view value);

    static std::filesystem::path FilePath();
};

}  // namespace engine
