#pragma once
// Killing the real game while it saves, and checking what it leaves. The game runs headless
// with "debug.save_stress" on, so that it saves the record and the preferences every frame and
// says on stderr which coin count it saved last ("save_stress <coins>"). It is killed with
// SIGKILL after a random delay; then the files it left are read with the game's own loaders,
// and the game is started again for a few frames to see that it loads them without a word
// about damage and keeps the coins.
//
// Used by the kill test in the test run and by the long run of scripts/crash-test.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace crash_test {

// What one stored counter (the record's coins, or the stress preference) may hold after a
// kill. Every stress round raises the coins by one, saves the record, stores the same number
// in the preference and then acknowledges it; so a file holds the last acknowledged count or,
// when the kill fell between a write and its acknowledgement, the one after it. Without an
// acknowledgement in a run the files hold what they held before, or the run's first round.
struct Expected {
    std::int64_t atLeast = 0;
    std::int64_t atMost = 0;
    bool mayBeMissing = false;  // nothing was written yet
};

struct SavedFiles {
    std::vector<std::string> problems;   // each a sentence; none when all is well
    std::optional<std::int64_t> coins;   // of the record, when it loaded
    std::optional<std::int64_t> stress;  // the preference, when it is there
};

// Reads the record and the preferences of `dataDir` with the game's loaders and checks them
// against what the game acknowledged; a file kept aside as damaged is a problem too.
SavedFiles CheckSavedFiles(const std::filesystem::path& dataDir, const Expected& coins,
                           const Expected& stress);

// Fills every temporary a write left behind with garbage, so that a start that read one would
// be noticed; returns how many there were.
int SpoilLeftoverTemporaries(const std::filesystem::path& dataDir);

// Starts `program` on `dataDir` for a few frames with a trace in `scratch`, and checks that it
// ran to its end, logged no warning or error about the files it keeps and saved the record it
// found with `coins` (none: a new player's).
std::vector<std::string> CheckRestart(const std::string& program,
                                      const std::filesystem::path& dataDir,
                                      const std::filesystem::path& scratch,
                                      std::optional<std::int64_t> coins);

// The last coin count a stress run acknowledged in its stderr, if any.
std::optional<std::int64_t> LastAcknowledged(const std::filesystem::path& stderrFile);

struct KillRunOptions {
    std::string program;         // the game
    std::filesystem::path work;  // a directory of the run's own
    int kills = 30;
    std::uint64_t seed = 1;  // of the delays before each kill
};

struct KillRunReport {
    int kills = 0;
    int losses = 0;                  // kills after which any check failed
    std::int64_t acknowledged = -1;  // the last coin count the game said it saved
    int leftoverTemporaries = 0;     // temporaries found beside the files after the kills
    double longestDelay = 0.0;       // seconds, the upper end of the random delays
    std::vector<std::string> problems;
};

// Kills the game `options.kills` times. The delays are drawn between 0 and twice the time the
// game takes from its start to its first stress save (measured once first), so that about half
// the kills land in the start-up, where the game saves on its own, and half in the stress.
// `progress` hears after each kill.
KillRunReport RunKills(const KillRunOptions& options,
                       const std::function<void(const KillRunReport&)>& progress = {});

}  // namespace crash_test
