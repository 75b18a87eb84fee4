#pragma once
// The balance simulator: `slidearena --simulate N` plays N whole matches with the autopilot,
// each a headless run of this same program in a process of its own (the engine keeps its
// state per process), `--jobs` of them at a time, and reports on them (SimulationReport.h).
//
// Each match k gets a seed made from --seed and k, and its own data directory under --out
// holding the starting save: by default a player who has just finished the tutorial, or the
// record of --save, moved to the level row of --level-row when given. The run starts straight
// in the arena of that save's level, plays the match, goes back to the main menu with
// "Continue" and writes its record (MatchRecorder.h). With --campaign one save goes from
// match to match instead, a new player's unless --save or --level-row says otherwise: each
// run boots as a player's launch does (the tutorial first for a new player), shops with the
// coins it has, and plays the next match, one run after the other.
//
// A run that crashes, exits with an error, ends without a record or outlives the
// `simulate.match_wall_seconds` setting (it is killed) is reported with its seed, and the
// others go on.

#include <cstdint>
#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace app {

struct SimulateFlags {
    std::optional<int> matches;  // --simulate
    std::optional<int> jobs;
    std::optional<int> levelRow;
    std::string save;
    std::string out;
    bool campaign = false;
    // The run of one match, as the simulator starts it (hidden flags).
    std::string matchResult;
    bool abortInMatch = false;
};

// Adds the flags above to the command line.
void AddSimulateFlags(CLI::App& cli, SimulateFlags& flags);
// simulate.match_wall_seconds and simulate.crash_match.
void DeclareSimulateSettings();

// Runs the simulation `flags` ask for with the run's seed; `config` is handed on to every
// match. The exit code: 0 when every match played, 1 when some failed, 2 (with a one-line
// error on stderr, before anything runs) for bad input.
int Simulate(const SimulateFlags& flags, int64_t seed, const std::string& config);

}  // namespace app
