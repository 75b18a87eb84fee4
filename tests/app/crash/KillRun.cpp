/*
 * Kills the running program at random moments and checks that its saved files hold what it had
 * acknowledged on stderr. RunKills first times one run up to its first save, then repeats a cycle
 * on a single data directory: start, wait, SIGKILL, compare the files, spoil leftover temporaries,
 * restart normally. The values read after one kill set the range allowed after the next, so the
 * kills form a chain and cannot be reordered or run in parallel. Damage is collected as text in
 * the report, while a program that cannot be started, or never saves in the timing run, throws.
 */
#include "app/crash/KillRun.h"

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <fstream>
#include <random>
#include <span>
#include <sstream>
#include <string_view>
#include <thread>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "data/DataManager.h"
#include "data/SaveStress.h"
#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataDirectory.h"
#include "engine/io/Preferences.h"
#include "support/Program.h"

namespace crash_test {
namespace {

namespace fs = std::filesystem;

// The trailing space belongs to the prefix, so what follows it starts with the number:
// "save_stress 41" leaves "41".
constexpr std::string_view ACKNOWLEDGEMENT = "save_stress ";
// The files of the data directory whose damage the restart must not report.
constexpr std::string_view KEPT_FILES[] = {"data.dat", "prefs.json", "remote_config.json",
                                           "device_id", "damaged"};

// Both ends of the range are allowed. With 41 to 42 expected, 40 means an acknowledged save was
// lost and 43 is a value nobody saved.
void CheckCounter(std::vector<std::string>& problems, std::string_view what,
                  std::optional<std::int64_t> value, const Expected& expected) {
    if (!value) {
        if (!expected.mayBeMissing) {
            problems.push_back(
                fmt::format("{} is missing, but {} was saved", what, expected.atLeast));
        }
        return;
    }
    if (*value < expected.atLeast) {
        problems.push_back(fmt::format("{} holds {}, older than the acknowledged {}", what, *value,
                                       expected.atLeast));
    } else if (*value > expected.atMost) {
        problems.push_back(fmt::format("{} holds {}, which was never saved (at most {})", what,
                                       *value, expected.atMost));
    }
}

// An empty result has two meanings: without a new problem the file does not exist, with one it
// could not be read or decoded. CheckSavedFiles tells them apart by the number of problems.
std::optional<std::int64_t> LoadCoins(const fs::path& file, std::vector<std::string>& problems) {
    try {
        const std::optional<std::string> bytes = engine::AtomicFile::ReadAll(file);
        if (!bytes) {
            return std::nullopt;
        }
        return DataManager::DecodeRecord(
                   std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()))
            .coin;
    } catch (const std::exception& e) {
        problems.push_back(fmt::format("the record does not load: {}", e.what()));
        return std::nullopt;
    }
}

// Through the preference store itself, which reports a file it cannot load in the log.
std::optional<std::int64_t> LoadStress(const fs::path& dataDir,
                                       std::vector<std::string>& problems) {
    // The directory and the preference store are shared by the whole process. They are pointed at
    // the files under test before the first read and put back at the end, so that one check does
    // not carry over into the next.
    engine::DataDirectory::Set(dataDir);
    engine::Preferences::Reset();
    // Registered before the first query, so that a warning logged while the file loads is caught.
    // It holds a reference to `problems` and has to be removed before this function returns.
    const int listener =
        engine::Log::AddListener([&problems](engine::LogLevel level, std::string_view message) {
            if (level >= engine::LogLevel::Warning) {
                problems.push_back(fmt::format("loading the preferences: {}", message));
            }
        });
    std::optional<std::int64_t> stress;
    // Asking for the key first separates a preference that was never stored from one that holds a
    // number; the default of -1 alone could not.
    if (engine::Preferences::HasKey(SaveStress::PREFERENCE)) {
        stress = engine::Preferences::GetInt(SaveStress::PREFERENCE, -1);
    }
    engine::Log::RemoveListener(listener);
    engine::Preferences::Reset();
    engine::DataDirectory::Set({});
    return stress;
}

// A plain substring search, so a name also matches inside a longer path or word.
bool AboutKeptFiles(std::string_view message) {
    return std::any_of(
        std::begin(KEPT_FILES), std::end(KEPT_FILES),
        [message](std::string_view name) { return message.find(name) != std::string_view::npos; });
}

// Keeps the last 2000 bytes, where the reason for an exit is most likely to stand. The cut may
// fall inside a line.
std::string Tail(const fs::path& file) {
    std::string text = testing_support::ReadAll(file);
    constexpr std::size_t KEEP = 2000;
    return text.size() > KEEP ? text.substr(text.size() - KEEP) : text;
}

// How the child ended, in words, or none while it still runs.
std::optional<std::string> Ended(pid_t pid, bool wait) {
    // With WNOHANG, waitpid returns 0 while the child still runs. Once this function has returned
    // a text the child is reaped, and its pid must not be waited for or signalled again.
    int status = 0;
    if (::waitpid(pid, &status, wait ? 0 : WNOHANG) == 0) {
        return std::nullopt;
    }
    if (WIFEXITED(status)) {
        return fmt::format("exited with code {}", WEXITSTATUS(status));
    }
    return fmt::format("ended by signal {}", WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

// The length is set very high because RunKills counts a run that ends before its kill as a
// problem. The run's number serves as its seed.
std::vector<std::string> StressArguments(const fs::path& dataDir, const fs::path& config, int run) {
    return {"--headless",    "--data-dir", dataDir.string(), "--config",         config.string(),
            "--max-seconds", "1000000",    "--seed",         std::to_string(run)};
}

// Seconds from the start of a stress run to its first acknowledged save.
double TimeToFirstSave(const KillRunOptions& options, const fs::path& config) {
    // A directory of its own, so that the first kill starts from an empty data directory and not
    // from the coins saved here.
    const fs::path dataDir = options.work / "calibration";
    const fs::path errors = options.work / "calibration.stderr";
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid =
        testing_support::StartProgram(options.program, StressArguments(dataDir, config, 0), errors);
    if (pid < 0) {
        throw std::runtime_error(fmt::format("cannot start {}", options.program));
    }
    std::optional<std::string> ended;
    // The save is looked for first, so a run that saved and then ended still counts. The loop also
    // stops when the child ends or after 60 s.
    while (!LastAcknowledged(errors) && !(ended = Ended(pid, false)) &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Measured before the kill and the wait for it, which would otherwise lengthen the result.
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!ended) {
        ::kill(pid, SIGKILL);
        ended = Ended(pid, true);
    }
    // Read again after the child is gone, because a save may have been acknowledged between the
    // last look and the end. By now `ended` is set on both paths and can be dereferenced.
    if (!LastAcknowledged(errors)) {
        throw std::runtime_error(
            fmt::format("the stress run never saved ({}): {}", *ended, Tail(errors)));
    }
    fs::remove_all(dataDir);
    return seconds;
}

void RemoveDamagedCopies(const fs::path& dataDir) {
    // Iterating over a missing directory throws, and a kill soon after the start can come before
    // the program has made it.
    if (!fs::exists(dataDir)) {
        return;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(dataDir)) {
        if (entry.path().extension() == ".damaged") {
            fs::remove(entry.path());
        }
    }
}

}  // namespace

std::optional<std::int64_t> LastAcknowledged(const fs::path& stderrFile) {
    // Reading an unfinished last line sets the end-of-file flag, which ends the loop before that
    // line is used: "save_stress 41", a newline and "save_stress 4" give 41. No acknowledgement at
    // all gives none.
    std::istringstream lines(testing_support::ReadAll(stderrFile));
    std::optional<std::int64_t> last;
    // Only whole lines count: the last one may have been cut by the kill.
    for (std::string line; std::getline(lines, line) && !lines.eof();) {
        if (line.starts_with(ACKNOWLEDGEMENT)) {
            last = std::stoll(line.substr(ACKNOWLEDGEMENT.size()));
        }
    }
    return last;
}

SavedFiles CheckSavedFiles(const fs::path& dataDir, const Expected& coins, const Expected& stress) {
    SavedFiles saved;
    // A file that does not load is reported as such, not once more for the count it lost.
    std::size_t before = saved.problems.size();
    saved.coins = LoadCoins(dataDir / "data.dat", saved.problems);
    if (saved.problems.size() == before) {
        CheckCounter(saved.problems, "the record's coin count", saved.coins, coins);
    }
    before = saved.problems.size();
    // Run whatever the record's check found, so damage to both files shows up in the same report.
    saved.stress = LoadStress(dataDir, saved.problems);
    if (saved.problems.size() == before) {
        CheckCounter(saved.problems, "the stress preference", saved.stress, stress);
    }
    if (!fs::exists(dataDir)) {
        return saved;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(dataDir)) {
        if (entry.path().extension() == ".damaged") {
            saved.problems.push_back(
                fmt::format("{} was put aside as damaged", entry.path().filename().string()));
        }
    }
    return saved;
}

// The directory must exist. Returns how many leftovers were overwritten; they are filled with
// bytes that are no valid save, so a restart that reads one instead of the real file should give
// itself away.
int SpoilLeftoverTemporaries(const fs::path& dataDir) {
    int spoiled = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(dataDir)) {
        if (entry.path().extension() == ".tmp" && entry.is_regular_file()) {
            std::ofstream(entry.path(), std::ios::binary | std::ios::trunc)
                << "\x01 a torn write that nobody may read \xff";
            ++spoiled;
        }
    }
    return spoiled;
}

std::vector<std::string> CheckRestart(const std::string& program, const fs::path& dataDir,
                                      const fs::path& scratch, std::optional<std::int64_t> coins) {
    std::vector<std::string> problems;
    const fs::path trace = scratch / "restart.jsonl";
    const fs::path errors = scratch / "restart.stderr";
    const int code =
        testing_support::RunProgram(program,
                                    {"--headless", "--data-dir", dataDir.string(), "--max-seconds",
                                     "0.1", "--seed", "1", "--trace", trace.string()},
                                    errors);
    // A failed restart may have left its trace incomplete, so the exit code is reported alone.
    if (code != 0) {
        problems.push_back(fmt::format("the restart exited with code {}: {}", code, Tail(errors)));
        return problems;
    }
    std::optional<std::int64_t> savedCoins;
    try {
        for (const nlohmann::ordered_json& line : testing_support::ReadTrace(trace)) {
            if (line["kind"] == "log" && line["level"] != "info" &&
                AboutKeptFiles(line["message"].get<std::string>())) {
                problems.push_back(
                    fmt::format("the restart logged: {}", line["message"].get<std::string>()));
            }
            // The first save shows what the restart loaded; later ones could already include
            // changes made while playing.
            if (!savedCoins && line["kind"] == "save" && line["file"] == "data.dat") {
                savedCoins = line["coin"].get<std::int64_t>();
            }
        }
    } catch (const std::exception& e) {
        problems.push_back(fmt::format("the restart's trace does not read: {}", e.what()));
        return problems;
    }
    if (!savedCoins) {
        problems.push_back("the restart never saved the record");
    } else if (*savedCoins != coins.value_or(GameData{}.coin)) {
        problems.push_back(fmt::format("the restart saved coins {} instead of the {} on disk",
                                       *savedCoins, coins.value_or(GameData{}.coin)));
    }
    return problems;
}

KillRunReport RunKills(const KillRunOptions& options,
                       const std::function<void(const KillRunReport&)>& progress) {
    fs::create_directories(options.work);
    const fs::path config = options.work / "stress.json";
    // The stream closes at the end of this statement, so the file is complete before the first
    // program reads it.
    std::ofstream(config) << nlohmann::json{{"debug", {{"save_stress", true}}}}.dump() << "\n";
    const fs::path dataDir = options.work / "data";
    const fs::path errors = options.work / "stress.stderr";

    KillRunReport report;
    // Twice the time to the first save spreads the kills over start-up and saving alike: if that
    // took 0.4 s, delays run from 0 to 0.8 s and about half fall before the first save.
    report.longestDelay = 2.0 * TimeToFirstSave(options, config);
    std::mt19937_64 random(options.seed);
    std::uniform_real_distribution<double> delays(0.0, report.longestDelay);
    // What the files held after the previous kill: each run starts from there.
    std::optional<std::int64_t> coins;
    std::optional<std::int64_t> stress;
    for (int run = 1; run <= options.kills; ++run) {
        const double delay = delays(random);
        const pid_t pid = testing_support::StartProgram(
            options.program, StressArguments(dataDir, config, run), errors);
        if (pid < 0) {
            throw std::runtime_error(fmt::format("cannot start {}", options.program));
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(delay));
        std::vector<std::string> problems;
        // A child that has already ended was reaped by this call, so no signal is sent to its pid,
        // which the system may have given to another process.
        if (const std::optional<std::string> ended = Ended(pid, false)) {
            problems.push_back(
                fmt::format("the game {} before the kill: {}", *ended, Tail(errors)));
        } else {
            ::kill(pid, SIGKILL);
            // Waits until the process is really gone, so that nothing is still writing when the
            // files are read.
            Ended(pid, true);
        }
        const std::optional<std::int64_t> acknowledged = LastAcknowledged(errors);
        if (acknowledged) {
            report.acknowledged = *acknowledged;
        }
        // The first round of a run stores the coins the record held, plus one, in both files:
        // the preference may lag behind the record by more than one after a few kills that
        // each fell between the two writes.
        const std::int64_t firstRound = coins.value_or(GameData{}.coin) + 1;
        // After an acknowledged 50 the record may hold 50, or 51 if the kill fell between the
        // write and its message. Without an acknowledgement, a record that held 41 may hold 41 or
        // 42, and it may be missing only if no earlier kill found one.
        const Expected expectCoins =
            acknowledged ? Expected{*acknowledged, *acknowledged + 1, false}
                         : Expected{coins.value_or(GameData{}.coin), firstRound, !coins};
        // The lower end is the preference's own last value. With 40 stored there and 42 in the
        // record, an unacknowledged run may leave anything from 40 to 43.
        const Expected expectStress =
            acknowledged ? Expected{*acknowledged, *acknowledged + 1, false}
                         : Expected{stress.value_or(firstRound), firstRound, !stress};
        const SavedFiles saved = CheckSavedFiles(dataDir, expectCoins, expectStress);
        problems.insert(problems.end(), saved.problems.begin(), saved.problems.end());
        // A value that could not be read leaves the previous one in place as the starting point
        // for the next kill.
        coins = saved.coins ? saved.coins : coins;
        stress = saved.stress ? saved.stress : stress;
        if (fs::exists(dataDir)) {
            // Spoiling comes before the restart, which then has to cope with the torn files. It
            // expects the coins just read from disk, not a value remembered from an earlier kill.
            report.leftoverTemporaries += SpoilLeftoverTemporaries(dataDir);
            const std::vector<std::string> restart =
                CheckRestart(options.program, dataDir, options.work, saved.coins);
            problems.insert(problems.end(), restart.begin(), restart.end());
        }
        // A file put aside is reported once, by the kill that caused it.
        RemoveDamagedCopies(dataDir);
        ++report.kills;
        if (!problems.empty()) {
            // Counts kills that caused trouble, not problems: one kill with three problems adds
            // one here and three lines to the report.
            ++report.losses;
            for (const std::string& problem : problems) {
                report.problems.push_back(
                    fmt::format("kill {} after {:.3f} s: {}", run, delay, problem));
            }
        }
        // The callback may be empty. It receives the running totals after each kill, not just that
        // kill's results.
        if (progress) {
            progress(report);
        }
    }
    return report;
}

}  // namespace crash_test
