#pragma once
// The attribution service's local stand-in: records which promoted game a player was shown,
// from which of the game's own ad kinds. Each record appends one JSON line to
// "attribution.jsonl" in the data directory,
//     {"time":"2024-05-01T10:00:00Z","rt":12.5,"event":"cross_promote_impression",
//      "app":"game.other","campaign":"adinhouse_icon","params":[["af_ad_type","icon"],...]}
// and one trace line of kind "attribution" with `event`, `app`, `campaign` and `params`.
// Recording never stops the game: a line that cannot be written is logged as the data
// directory's other reports are (once while the file keeps failing), and the next line tries
// again.

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Attribution {
  public:
    using Parameters = std::vector<std::pair<std::string, std::string>>;

    // A cross-promotion impression of the promoted application `appId` under `campaign`.
    static void RecordCrossPromoteImpression(std::string_view appId, std::string_view campaign,
                                             const Parameters& parameters);

    static std::filesystem::path FilePath();
};

}  // namespace engine
