#pragma once
// What the simulator makes of its matches: the line of each match in matches.jsonl, the
// summary (report.json, and the table printed on the terminal) and the picture report.png,
// drawn with the game's own painter: coins per match, the level reached against matches
// played, and the win rate by level row.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace app {

struct MatchOutcome {
    int match = 0;  // from 1
    int64_t seed = 0;
    // The run's record (MatchRecorder.h); none when the run failed, and then why.
    std::optional<nlohmann::ordered_json> record;
    std::string failure;
};

struct SimulationRun {
    int jobs = 1;
    int64_t seed = 0;
    bool campaign = false;
    double wallSeconds = 0.0;
    // Processor time of the simulator's own process, and of all the matches' runs.
    double simulatorCpuSeconds = 0.0;
    double matchesCpuSeconds = 0.0;
    // The catalogues' sizes, for "owns every skin" and "every hat".
    int skins = 0;
    int hats = 0;
};

// {"match": k, "seed": s, then the record's fields} or {"match", "seed", "failed": reason}:
// nothing that depends on the machine or the clock, so a seed always gives the same line.
nlohmann::ordered_json MatchLine(const MatchOutcome& outcome);

// Everything report.json holds; `outcomes` in match order.
nlohmann::ordered_json Summarize(const std::vector<MatchOutcome>& outcomes,
                                 const SimulationRun& run);
// The summary as the terminal shows it.
std::string SummaryTable(const nlohmann::ordered_json& summary);
// The middle of `values` (the mean of the two middle ones for an even count); 0 for none.
double Median(std::vector<int> values);

// Throws std::runtime_error when the picture cannot be written.
void DrawReport(const std::vector<MatchOutcome>& outcomes, const std::filesystem::path& png);

}  // namespace app
