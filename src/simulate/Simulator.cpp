#include "simulate/Simulator.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "autopilot/PilotRandom.h"
#include "data/DataManager.h"
#include "data/LevelData.h"
#include "data/SkinCatalogue.h"
#include "engine/core/Settings.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/RemoveTree.h"
#include "engine/io/Resources.h"
#include "simulate/SimulationReport.h"

extern char** environ;

namespace app {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Json = nlohmann::ordered_json;

constexpr const char* WALL_SECONDS = "simulate.match_wall_seconds";
constexpr const char* CRASH_MATCH = "simulate.crash_match";
// Game time a match's run may take: the boot, the longest row's clock with a revive, the
// result screen and the way back to the menu; a campaign's run also holds a new player's
// tutorial and the shops.
constexpr const char* MATCH_RUN_SECONDS = "400";
constexpr const char* CAMPAIGN_RUN_SECONDS = "900";
// The arenas are "1" to "15"; from level 16 on a match is played on any of them.
constexpr int ARENAS = 15;
constexpr int TUTORIAL = 0;
// The rows of level n are 5n − 4 to 5n.
constexpr int ROWS_PER_LEVEL = 5;

struct Fail : std::runtime_error {
    using std::runtime_error::runtime_error;
};

int LevelRows() {
    const std::optional<std::string> text = engine::Resources::LoadText("level_data");
    if (!text) {
        throw Fail("--level-row: the level table is missing from the game's assets");
    }
    return static_cast<int>(LevelDataWrapper::FromJson(*text, "level_data").levelDatas.size());
}

// The save each match starts from.
GameData StartingRecord(const SimulateFlags& flags) {
    GameData record;
    if (!flags.save.empty()) {
        const std::optional<std::string> bytes = engine::AtomicFile::ReadAll(flags.save);
        if (!bytes) {
            throw Fail(fmt::format("--save: cannot read {}", flags.save));
        }
        try {
            record =
                DataManager::DecodeRecord(std::vector<std::uint8_t>(bytes->begin(), bytes->end()));
        } catch (const std::exception& e) {
            throw Fail(fmt::format("--save: {} is no save: {}", flags.save, e.what()));
        }
    } else if (!flags.campaign || flags.levelRow) {
        // A player ready for the arenas: the tutorial behind it.
        record.tutorials = {TUTORIAL};
    }
    if (flags.levelRow) {
        const int rows = LevelRows();
        const int row = *flags.levelRow;
        if (row < 1 || row >= rows) {
            throw Fail(fmt::format(
                "--level-row: {} is not a row a match plays; the table's are 1 to {} (row 0 is "
                "the tutorial's)",
                row, rows - 1));
        }
        // Row 5n − 4 + exp is level n with that much experience.
        record.level = (row + ROWS_PER_LEVEL - 1) / ROWS_PER_LEVEL;
        record.exp = row - (ROWS_PER_LEVEL * record.level - (ROWS_PER_LEVEL - 1));
        if (std::find(record.tutorials.begin(), record.tutorials.end(), TUTORIAL) ==
            record.tutorials.end()) {
            record.tutorials.push_back(TUTORIAL);
        }
    }
    return record;
}

fs::path OutDirectory(const SimulateFlags& flags) {
    fs::path out = flags.out;
    if (out.empty()) {
        std::string pattern = (fs::temp_directory_path() / "slidearena-simulate-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw Fail(fmt::format("--out: cannot make a directory under {}",
                                   fs::temp_directory_path().string()));
        }
        return pattern;
    }
    std::error_code error;
    fs::create_directories(out, error);
    const fs::path probe = out / ".writable";
    if (error || !std::ofstream(probe)) {
        throw Fail(fmt::format("--out: cannot write to {}", out.string()));
    }
    fs::remove(probe, error);
    return out;
}

int64_t MatchSeed(int64_t seed, int match) {
    const uint64_t mixed = PilotRandom::Mix(static_cast<uint64_t>(seed) ^
                                            PilotRandom::Mix(static_cast<uint64_t>(match)));
    return static_cast<int64_t>(mixed & 0x7FFFFFFFFFFFFFFFull);
}

std::string ArenaOf(const GameData& record, int64_t seed) {
    if (record.level <= ARENAS) {
        return std::to_string(record.level);
    }
    return std::to_string(1 + static_cast<int>(PilotRandom::Mix(static_cast<uint64_t>(seed)) %
                                               static_cast<uint64_t>(ARENAS)));
}

struct Job {
    int match = 0;
    int64_t seed = 0;
    fs::path directory;
    pid_t pid = -1;
    Clock::time_point started;
    bool killed = false;
};

pid_t Spawn(const std::vector<std::string>& arguments, const fs::path& output) {
    std::vector<std::string> all = arguments;
    std::vector<char*> argv;
    for (std::string& argument : all) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // The simulator holds back SIGCHLD to wait for it; the match's run starts with no signal
    // held back.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, argv.front(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

// What became of a finished run.
MatchOutcome Collect(const Job& job, int status, double wallCap) {
    MatchOutcome outcome{job.match, job.seed, std::nullopt, {}};
    if (job.killed) {
        outcome.failure = fmt::format("hung: killed after {:g} s of wall time", wallCap);
    } else if (WIFSIGNALED(status)) {
        outcome.failure =
            fmt::format("crashed: signal {} ({})", WTERMSIG(status), strsignal(WTERMSIG(status)));
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        outcome.failure = fmt::format("exited with code {}", WEXITSTATUS(status));
    } else if (const auto text = engine::AtomicFile::ReadAll(job.directory / "result.json")) {
        try {
            outcome.record = Json::parse(*text);
        } catch (const std::exception& e) {
            outcome.failure = fmt::format("its record does not read: {}", e.what());
        }
    } else {
        outcome.failure = "ended without a record of its match";
    }
    return outcome;
}

void MakeFolder(const fs::path& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0) {
        throw std::runtime_error(
            fmt::format("cannot make {}: {}", folder.string(), std::strerror(errno)));
    }
}

// Where the matches' own folders are while they run. Every match writes its save and settings
// and flushes them to the disk, and the simulator makes and removes its folder: on a disk that
// was most of the simulator's own processor time and a tenth of a match's. So when the system
// has a folder in memory (/dev/shm), the folders go into one of this run's own there, private
// and removed at the end; else into DIR/jobs. A failed match's folder stays in
// DIR/jobs/<match> either way, to look into.
class JobFolders {
  public:
    explicit JobFolders(const fs::path& out) : kept_(out / "jobs"), root_(kept_) {
        std::string pattern = "/dev/shm/slidearena-simulate-XXXXXX";
        if (::access("/dev/shm", W_OK) == 0 && ::mkdtemp(pattern.data()) != nullptr) {
            root_ = pattern;
            inMemory_ = true;
        } else {
            // A folder that cannot be made fails each match's set-up with the reason.
            std::error_code ignored;
            fs::create_directories(root_, ignored);
        }
    }
    ~JobFolders() {
        if (inMemory_ && !engine::RemoveTree(root_)) {
            fmt::print(stderr, "slidearena: could not remove {}\n", root_.string());
        }
    }
    JobFolders(const JobFolders&) = delete;
    JobFolders& operator=(const JobFolders&) = delete;

    fs::path Of(int match) const { return root_ / std::to_string(match); }

    // A match's empty folder. The folders in memory are new with this run; under DIR/jobs one
    // may be left from an earlier run.
    fs::path Make(int match) const {
        const fs::path folder = Of(match);
        if (!inMemory_ && !engine::RemoveTree(folder)) {
            throw std::runtime_error(fmt::format("cannot empty {}", folder.string()));
        }
        MakeFolder(folder);
        return folder;
    }

    // After a match's run: only a failed one's folder stays. One that cannot be kept or
    // removed is said on the terminal, and the run goes on.
    void Done(int match, bool failed) const {
        const fs::path folder = Of(match);
        if (failed && inMemory_) {
            std::error_code error;
            const fs::path kept = kept_ / std::to_string(match);
            engine::RemoveTree(kept);
            fs::create_directories(kept_, error);
            if (!error) {
                fs::copy(folder, kept, fs::copy_options::recursive, error);
            }
            if (error) {
                fmt::print(stderr, "slidearena: could not keep match {}'s folder in {}: {}\n",
                           match, kept.string(), error.message());
            }
        }
        if ((!failed || inMemory_) && !engine::RemoveTree(folder)) {
            fmt::print(stderr, "slidearena: could not remove {}\n", folder.string());
        }
    }

  private:
    fs::path kept_;
    fs::path root_;
    bool inMemory_ = false;
};

// A match's save before its run starts: a scratch file nothing else has open, so it needs
// neither the game's temporary-and-rename nor its flush to the disk, which would cost the
// simulator more than all its other bookkeeping of the match.
void WriteStartingSave(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    const int fd =
        ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    const bool written =
        fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    const int error = errno;
    if (fd >= 0) {
        ::close(fd);
    }
    if (!written) {
        throw std::runtime_error(
            fmt::format("cannot write {}: {}", file.string(), std::strerror(error)));
    }
}

// The settings of a campaign's runs: the run's own, and the pilot spends its coins.
fs::path CampaignConfig(const std::string& config, const fs::path& directory) {
    Json settings = Json::object();
    if (!config.empty()) {
        settings = Json::parse(engine::AtomicFile::ReadAll(config).value_or("{}"));
    }
    if (settings.contains("autopilot") && settings["autopilot"].is_object()) {
        settings["autopilot"].erase("shop");
    }
    settings["autopilot.shop"] = true;
    const fs::path file = directory / "config.json";
    engine::AtomicFile::Write(file, settings.dump(2) + "\n");
    return file;
}

double CpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

fs::path Program() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        throw Fail("cannot find this program's own file to start the matches with");
    }
    return self;
}

void Progress(int done, int total, Clock::time_point start) {
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double rate = seconds > 0.0 ? done / seconds : 0.0;
    const double left = rate > 0.0 ? (total - done) / rate : 0.0;
    fmt::print(stderr, "\rsimulating: {}/{} matches, {:.2f} matches/s, {:.0f} s left   ", done,
               total, rate, left);
    std::fflush(stderr);
}

}  // namespace

void AddSimulateFlags(CLI::App& cli, SimulateFlags& flags) {
    cli.add_option("--simulate", flags.matches,
                   "play this many matches headless with the autopilot and report on them");
    cli.add_option(
        "--jobs", flags.jobs,
        "with --simulate: matches played at the same time (1; a campaign plays one at a time)");
    cli.add_option("--level-row", flags.levelRow,
                   "with --simulate: the level table's row every match plays (1 up)");
    cli.add_option("--save", flags.save, "with --simulate: the save file the matches start from")
        ->check(CLI::ExistingFile);
    cli.add_option("--out", flags.out,
                   "with --simulate: where matches.jsonl and the reports go (a new temporary "
                   "directory)");
    cli.add_flag("--campaign", flags.campaign,
                 "with --simulate: carry one save from match to match, shopping in between");
    // The simulator's own way of starting one match's run.
    cli.add_option("--match-result", flags.matchResult)->group("");
    cli.add_flag("--abort-in-match", flags.abortInMatch)->group("");
}

void DeclareSimulateSettings() {
    engine::Settings::Declare(WALL_SECONDS, 120.0,
                              "--simulate: wall-clock seconds a match may take before it is "
                              "stopped and reported as hung");
    engine::Settings::Declare(CRASH_MATCH, -1,
                              "--simulate: the match (from 1) whose run aborts, for trying out "
                              "the report of a crash; -1 for none");
}

int Simulate(const SimulateFlags& flags, int64_t seed, const std::string& config) {
    const int matches = flags.matches.value_or(0);
    const int jobs = flags.campaign ? 1 : flags.jobs.value_or(1);
    GameData start;
    fs::path out;
    fs::path program;
    SimulationRun run;
    try {
        if (matches <= 0) {
            throw Fail(
                fmt::format("--simulate: {} is not a number of matches (1 or more)", matches));
        }
        if (flags.jobs && *flags.jobs <= 0) {
            throw Fail(fmt::format("--jobs: {} is not a number of jobs (1 or more)", *flags.jobs));
        }
        start = StartingRecord(flags);
        program = Program();
        run.skins = static_cast<int>(LoadSkinCatalogue("skins", SkinType::Skin).size());
        run.hats = static_cast<int>(LoadSkinCatalogue("hats", SkinType::Hat).size());
        out = OutDirectory(flags);
    } catch (const std::exception& e) {
        fmt::print(stderr, "slidearena: {}\n", e.what());
        return 2;
    }
    run.jobs = jobs;
    run.seed = seed;
    run.campaign = flags.campaign;
    const double wallCap = engine::Settings::GetDouble(WALL_SECONDS);
    const int crashMatch = engine::Settings::GetInt(CRASH_MATCH);
    const bool showProgress = isatty(STDERR_FILENO) != 0 && isatty(STDOUT_FILENO) != 0;

    // A campaign's one save, written once; the matches' own saves, each before its run.
    const fs::path campaignData = out / "campaign" / "data";
    std::vector<std::uint8_t> startBytes = DataManager::EncodeRecord(start);
    std::string runConfig = config;
    if (flags.campaign) {
        fs::create_directories(campaignData);
        if (!flags.save.empty() || flags.levelRow) {
            WriteStartingSave(campaignData / "data.dat", startBytes);
        }
        runConfig = CampaignConfig(config, out / "campaign").string();
    }

    // A run's end is waited for as a signal, held back until asked for, so the simulator sleeps
    // between ends instead of asking again and again.
    sigset_t childEnded;
    sigemptyset(&childEnded);
    sigaddset(&childEnded, SIGCHLD);
    sigset_t previousMask;
    sigprocmask(SIG_BLOCK, &childEnded, &previousMask);
    std::vector<MatchOutcome> outcomes(static_cast<size_t>(matches));
    const JobFolders folders(out);
    std::map<pid_t, Job> running;
    int next = 1;
    int done = 0;
    const Clock::time_point began = Clock::now();
    while (done < matches) {
        while (next <= matches && static_cast<int>(running.size()) < jobs) {
            Job job;
            job.match = next++;
            job.seed = MatchSeed(seed, job.match);
            std::string failure;
            try {
                job.directory = folders.Make(job.match);
                std::vector<std::string> arguments = {program.string(),
                                                      "--headless",
                                                      "--autoplay",
                                                      "--seed",
                                                      std::to_string(job.seed),
                                                      "--match-result",
                                                      (job.directory / "result.json").string()};
                if (flags.campaign) {
                    arguments.insert(arguments.end(), {"--data-dir", campaignData.string(),
                                                       "--max-seconds", CAMPAIGN_RUN_SECONDS});
                } else {
                    const fs::path data = job.directory / "data";
                    MakeFolder(data);
                    WriteStartingSave(data / "data.dat", startBytes);
                    arguments.insert(arguments.end(),
                                     {"--data-dir", data.string(), "--max-seconds",
                                      MATCH_RUN_SECONDS, "--scene", ArenaOf(start, job.seed)});
                }
                if (!runConfig.empty()) {
                    arguments.insert(arguments.end(), {"--config", runConfig});
                }
                if (job.match == crashMatch) {
                    arguments.emplace_back("--abort-in-match");
                }
                job.started = Clock::now();
                job.pid = Spawn(arguments, job.directory / "output.txt");
                if (job.pid < 0) {
                    failure = "could not be started";
                }
            } catch (const std::exception& e) {
                failure = fmt::format("could not be set up: {}", e.what());
            }
            if (!failure.empty()) {
                folders.Done(job.match, true);
                outcomes[static_cast<size_t>(job.match - 1)] = {job.match, job.seed, std::nullopt,
                                                                failure};
                ++done;
                continue;
            }
            running.emplace(job.pid, job);
        }
        int status = 0;
        const pid_t ended = waitpid(-1, &status, WNOHANG);
        if (ended > 0 && running.contains(ended)) {
            const Job job = running.at(ended);
            running.erase(ended);
            MatchOutcome outcome = Collect(job, status, wallCap);
            folders.Done(job.match, !outcome.record.has_value());
            outcomes[static_cast<size_t>(job.match - 1)] = std::move(outcome);
            ++done;
            if (showProgress) {
                Progress(done, matches, began);
            }
            continue;
        }
        for (auto& [pid, job] : running) {
            if (!job.killed &&
                std::chrono::duration<double>(Clock::now() - job.started).count() > wallCap) {
                job.killed = true;
                kill(pid, SIGKILL);
            }
        }
        // Woken by the next run's end, or after a while to look at the clocks of hung runs.
        const timespec look{0, 100'000'000};
        sigtimedwait(&childEnded, nullptr, &look);
    }
    sigprocmask(SIG_SETMASK, &previousMask, nullptr);
    if (showProgress) {
        fmt::print(stderr, "\n");
    }
    run.wallSeconds = std::chrono::duration<double>(Clock::now() - began).count();
    run.simulatorCpuSeconds = CpuSeconds(RUSAGE_SELF);
    run.matchesCpuSeconds = CpuSeconds(RUSAGE_CHILDREN);

    std::string lines;
    for (const MatchOutcome& outcome : outcomes) {
        lines += MatchLine(outcome).dump() + "\n";
    }
    const Json summary = Summarize(outcomes, run);
    try {
        engine::AtomicFile::Write(out / "matches.jsonl", lines);
        engine::AtomicFile::Write(out / "report.json", summary.dump(2) + "\n");
        DrawReport(outcomes, out / "report.png");
    } catch (const std::exception& e) {
        fmt::print(stderr, "slidearena: {}\n", e.what());
        return 1;
    }
    fmt::print("{}reports in {}\n", SummaryTable(summary), out.string());
    return summary["failed"].empty() ? 0 : 1;
}

}  // namespace app
