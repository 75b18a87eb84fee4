// The command line, run in-process: a headless run and its trace, bad input refused before
// anything is written, --help and --version, and scripted pause, resume and quit, both through
// the command line and against a world of the test's own through the headless backend.

#include "app/App.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/script/Script.h"
#include "platform/headless/HeadlessBackend.h"
#include "support/WorldFixture.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// A fresh directory for one test, removed with everything in it afterwards.
class TempDir {
  public:
    TempDir() {
        static std::atomic<int> counter{0};
        // The process id keeps test processes running side by side apart, and the counter does the
        // same within one process: the first two directories end in -0 and -1.
        path_ = fs::temp_directory_path() / ("slidearena-apptest-" + std::to_string(getpid()) +
                                             "-" + std::to_string(counter++));
        fs::create_directories(path_);
    }
    // A copy would hold the same path, and whichever object died first would remove the directory
    // under the other.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() {
        // The overload taking an error code reports a failed removal through it instead of
        // throwing; an exception leaving a destructor would end the whole test program.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }

    fs::path operator/(const std::string& name) const { return path_ / name; }

    // The stream is a temporary that closes at the end of its statement, so the content is on disk
    // before the path goes back to the caller. Directories inside `name` are not created.
    fs::path Write(const std::string& name, const std::string& content) const {
        fs::path file = path_ / name;
        std::ofstream(file) << content;
        return file;
    }

  private:
    fs::path path_;
};

// A file that cannot be opened gives an empty list, not an error, so callers that need lines must
// check for them. A last line without a newline is returned like the others.
std::vector<std::string> ReadLines(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Every line parsed; a line that is not a JSON object with the common fields first fails the
// test that reads it.
std::vector<Json> ReadTrace(const fs::path& file) {
    std::vector<Json> out;
    for (const std::string& text : ReadLines(file)) {
        SCOPED_TRACE(text);
        // With exceptions switched off, text that does not parse becomes a discarded value. That
        // is not an object, so the line is reported below and skipped while the rest are still
        // read.
        Json line = Json::parse(text, nullptr, false);
        EXPECT_TRUE(line.is_object());
        if (!line.is_object()) {
            continue;
        }
        // The order of the keys is part of the check. It survives parsing because Json is the
        // ordered variant; the plain nlohmann::json would sort them by name.
        std::vector<std::string> keys;
        for (const auto& [key, value] : line.items()) {
            keys.push_back(key);
        }
        // The minimum stops resize from padding a short line with empty strings, so a line with
        // just two keys shows up in the failure message as those two.
        keys.resize(std::min<size_t>(keys.size(), 4));
        EXPECT_EQ(keys, (std::vector<std::string>{"frame", "t", "rt", "kind"}));
        // The line is not const here, so asking for a missing field inserts a null, which then
        // fails the type check.
        EXPECT_TRUE(line["frame"].is_number_integer());
        EXPECT_TRUE(line["t"].is_number());
        EXPECT_TRUE(line["rt"].is_number());
        EXPECT_TRUE(line["kind"].is_string());
        out.push_back(std::move(line));
    }
    return out;
}

// Returns a copy of the first match in file order. A line without `field` counts as holding "", so
// it cannot match a non-empty value. A field that is present but not a string makes value() throw.
std::optional<Json> FindLine(const std::vector<Json>& lines, const std::string& kind,
                             const std::string& field, const std::string& value) {
    for (const Json& line : lines) {
        if (line["kind"] == kind && line.value(field, "") == value) {
            return line;
        }
    }
    return std::nullopt;
}

// Takes the largest frame number, not the last line's, so it does not depend on how the lines are
// ordered. An empty trace gives 0.
int64_t LastFrame(const std::vector<Json>& lines) {
    int64_t last = 0;
    for (const Json& line : lines) {
        last = std::max(last, line["frame"].get<int64_t>());
    }
    return last;
}

// Returns the exit code and, when `err` is given, what was written to stderr. GoogleTest allows
// one capture of a stream at a time, so the text is fetched here even when nobody wants it.
int RunQuietly(const std::vector<std::string>& arguments, std::string* err = nullptr) {
    testing::internal::CaptureStderr();
    const int code = app::Run(arguments);
    const std::string captured = testing::internal::GetCapturedStderr();
    if (err != nullptr) {
        *err = captured;
    }
    return code;
}

}  // namespace

// --- a good run ----------------------------------------------------------------------------

TEST(AppTest, StartUpThatEndsDuringTheSwitchToTheSplashStillLeavesIt) {
    // A fetch that fails at once ends start-up while the boot's switch to the splash runs.
    TempDir dir;
    const fs::path config = dir / "config.json";
    std::ofstream(config) << R"({"remote_config": {"fetch": "fail"}})";
    const fs::path trace = dir / "t.jsonl";
    std::string err;
    ASSERT_EQ(RunQuietly({"--headless", "--max-seconds", "4", "--config", config.string(),
                          "--trace", trace.string(), "--data-dir", (dir / "data").string()},
                         &err),
              0)
        << err;
    const std::vector<Json> lines = ReadTrace(trace);
    // Both fields have to match on one line. FindLine compares one field besides the kind, and
    // would stop at the first scene made active, whatever its name.
    bool tutorial = false;
    for (const Json& line : lines) {
        tutorial = tutorial || (line["kind"] == "scene" && line["op"] == "active" &&
                                line["name"] == "Tutorial");
    }
    EXPECT_TRUE(tutorial) << "a new player reaches the tutorial";
}

TEST(AppTest, ADevelopmentStartStaysInItsSceneForTheWholeRun) {
    // Longer than start-up's fallback, the mediation network's start and the first app-open
    // ad of a normal boot.
    for (const char* scene : {"3", "sandbox"}) {
        SCOPED_TRACE(scene);
        TempDir dir;
        const fs::path trace = dir / "t.jsonl";
        std::string err;
        ASSERT_EQ(RunQuietly({"--headless", "--scene", scene, "--max-seconds", "10", "--trace",
                              trace.string(), "--data-dir", (dir / "data").string()},
                             &err),
                  0)
            << err;
        const std::vector<Json> lines = ReadTrace(trace);
        // 10 s at 60 frames a second make 600 frames. The check is fatal because the absence of an
        // ad further down means little if the run was cut short.
        ASSERT_EQ(LastFrame(lines), 600) << "the trace covers the whole run";
        std::vector<std::string> ops;
        for (const Json& line : lines) {
            if (line["kind"] == "scene") {
                // Joins operation and name into one entry, such as "load Boot", so the comparison
                // below covers both and their order.
                ops.push_back(line["op"].get<std::string>() + " " + line.value("name", ""));
            }
        }
        // The two unloads are the teardown at the end of the run.
        const std::string name = scene;
        // The whole list is compared, so a later switch to another scene would add entries and
        // fail. The trace names the scene just as the command line did, "3" as well as "sandbox".
        EXPECT_EQ(ops,
                  (std::vector<std::string>{"load Boot", "active Boot", "load " + name,
                                            "active " + name, "unload Boot", "unload " + name}));
        EXPECT_FALSE(FindLine(lines, "ad", "event", "presented_full_screen_content"))
            << "no app-open ad covers it";
        EXPECT_TRUE(FindLine(lines, "ad", "event", "initialization_completed"))
            << "the managers came up all the same";
        EXPECT_TRUE(fs::exists(dir / "data" / "data.dat"));
    }
}

TEST(AppTest, HeadlessRunWritesValidTraceLinesAndReplaysThemExactly) {
    TempDir dir;
    std::vector<std::vector<Json>> runs;
    // Each run starts from a new player's data directory, as a replay must.
    for (const char* name : {"first", "second"}) {
        const fs::path trace = dir / (std::string(name) + ".jsonl");
        std::string err;
        // The seed is the same in both runs; the trace and the data directory are the paths that
        // differ.
        ASSERT_EQ(RunQuietly({"--headless", "--max-seconds", "2", "--trace", trace.string(),
                              "--seed", "1", "--data-dir", (dir / name).string()},
                             &err),
                  0)
            << err;
        runs.push_back(ReadTrace(trace));
    }
    // Two empty traces would compare equal at the end, so an empty one has to stop the test here.
    ASSERT_FALSE(runs[0].empty());
    EXPECT_TRUE(FindLine(runs[0], "scene", "op", "load").has_value());
    EXPECT_EQ(LastFrame(runs[0]), 120) << "2 s of 1/60 s frames";
    EXPECT_TRUE(fs::exists(dir / "first" / "slidearena.log"));
    // The real time is the one field the two runs may differ in. Everything else must be the same,
    // including the number of lines and their order.
    for (auto& run : runs) {
        for (Json& line : run) {
            line.erase("rt");
        }
    }
    EXPECT_EQ(runs[0], runs[1]);
}

TEST(AppTest, ScriptedPauseStopsFramesButNotRealTimeAndQuitEndsTheRun) {
    TempDir dir;
    // The times are chosen so that each stretch lasts half a second: running until 0.5, paused
    // until 1.0, then running again until 1.5, well before the 2 s limit.
    const fs::path script = dir.Write("script.json", R"([
        {"at": 0.5, "do": "pause"},
        {"at": 1.0, "do": "resume"},
        {"at": 1.5, "do": "quit"}
    ])");
    const fs::path trace = dir / "t.jsonl";
    ASSERT_EQ(
        RunQuietly({"--headless", "--max-seconds", "2", "--seed", "1", "--script", script.string(),
                    "--trace", trace.string(), "--data-dir", (dir / "data").string()}),
        0);
    const auto lines = ReadTrace(trace);
    const auto pause = FindLine(lines, "script", "do", "pause");
    const auto resume = FindLine(lines, "script", "do", "resume");
    const auto quit = FindLine(lines, "script", "do", "quit");
    // Fatal, because the lines below dereference all three results.
    ASSERT_TRUE(pause && resume && quit);
    EXPECT_EQ((*resume)["frame"], (*pause)["frame"]) << "no frame ran while paused";
    // The steps are due at 0.5 and 1.0, so the two trace lines lie 0.5 s of real time apart
    // although the frame number and game time stay put.
    EXPECT_NEAR((*resume)["rt"].get<double>() - (*pause)["rt"].get<double>(), 0.5, 1e-6);
    EXPECT_EQ((*resume)["t"], (*pause)["t"]) << "game time stood still";
    // From the resume at 1.0 to the quit at 1.5 is 0.5 s, which is 30 frames of 1/60 s.
    EXPECT_EQ((*quit)["frame"].get<int64_t>() - (*resume)["frame"].get<int64_t>(), 30);
    EXPECT_EQ(LastFrame(lines), (*quit)["frame"].get<int64_t>()) << "nothing ran after quit";
}

// --- bad input -----------------------------------------------------------------------------

namespace {

struct BadInputCase {
    // Names the case in failure messages when the table test runs it.
    const char* label;
    std::vector<std::string> arguments;        // "@name" is the file `name` in the test's dir
    std::map<std::string, std::string> files;  // written before the run
    std::vector<std::string> mentions;         // what the one line on stderr must name
};

// Runs with `c`'s arguments (plus a data directory, a trace in a fresh directory and a run
// length, unless the case names its own) and
// checks that the run was refused with one line naming the problem, leaving nothing behind.
void ExpectRefused(const BadInputCase& c) {
    TempDir dir;
    for (const auto& [name, content] : c.files) {
        dir.Write(name, content);
    }
    const fs::path data = dir / "data";
    const fs::path trace = dir / "t.jsonl";
    // The data directory is passed in each case, so the check that it was not created looks at the
    // place the program would have used.
    std::vector<std::string> arguments = {"--data-dir", data.string()};
    bool namesTrace = false;
    bool namesLength = false;
    for (const std::string& argument : c.arguments) {
        namesTrace = namesTrace || argument == "--trace";
        namesLength = namesLength || argument == "--max-seconds";
        // The file need not exist: "@missing.json" becomes a path in the test's directory even
        // though nothing was written there, which is how a missing file is tested.
        arguments.push_back(argument.starts_with('@') ? (dir / argument.substr(1)).string()
                                                      : argument);
    }
    // A headless run without a length has no end of its own. With this one, input that is wrongly
    // accepted makes the test fail after a second of game time instead of hanging.
    if (!namesLength) {
        arguments.insert(arguments.end(), {"--max-seconds", "1"});
    }
    if (!namesTrace) {
        arguments.insert(arguments.end(), {"--trace", trace.string()});
    }
    std::string err;
    EXPECT_EQ(RunQuietly(arguments, &err), 2);
    EXPECT_TRUE(err.starts_with("slidearena: ")) << err;
    // Counts newlines, so a second message, or a message without its final newline, fails as well.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "one line: " << err;
    for (const std::string& fragment : c.mentions) {
        EXPECT_NE(err.find(fragment), std::string::npos) << fragment << " in: " << err;
    }
    EXPECT_FALSE(fs::exists(data)) << "the data directory was created";
    EXPECT_FALSE(fs::exists(trace)) << "the trace was written";
}

}  // namespace

TEST(AppTest, BadInputExitsWithTwoAndWritesNothing) {
    // "No --headless" is bad input only where no window can open: make sure of that here too,
    // on a developer's desktop as in CI.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // The environment belongs to the process, so these removals stay in force for tests that run
    // after this one.
    unsetenv("SDL_VIDEODRIVER");
    // Each entry gives the label, the arguments, the files to write first and the fragments stderr
    // must contain. The largest seed, 9223372036854775807, is 2^63 - 1; the twenty nines would not
    // fit an unsigned 64-bit number either, so that case also covers overflow while parsing.
    const std::vector<BadInputCase> cases = {
        {"unknown flag", {"--headless", "--bogus"}, {}, {"--bogus"}},
        {"frame length of zero", {"--headless", "--frame-dt", "0"}, {}, {"--frame-dt"}},
        {"negative run length",
         {"--headless", "--max-seconds", "-1"},
         {},
         {"--max-seconds: must be greater than 0"}},
        {"run length of zero",
         {"--headless", "--max-seconds", "0"},
         {},
         {"--max-seconds: must be greater than 0"}},
        {"seed that is not a number",
         {"--headless", "--seed", "one"},
         {},
         {"--seed", "0 to 9223372036854775807"}},
        {"seed past the largest",
         {"--headless", "--seed", "99999999999999999999"},
         {},
         {"--seed", "99999999999999999999", "0 to 9223372036854775807"}},
        {"negative seed", {"--headless", "--seed", "-1"}, {}, {"--seed", "'-1'"}},
        {"config file that does not exist",
         {"--headless", "--config", "@missing.json"},
         {},
         {"missing.json"}},
        {"config with an unknown key",
         {"--headless", "--config", "@config.json"},
         {{"config.json", R"({"seed": 3, "no_such_key": 1})"}},
         {"config.json", "no_such_key"}},
        {"config of the wrong type",
         {"--headless", "--config", "@config.json"},
         {{"config.json", R"({"seed": "three"})"}},
         {"config.json", "seed"}},
        {"network setting that names no network",
         {"--headless", "--config", "@config.json"},
         {{"config.json", R"({"device": {"network": "wifi"}})"}},
         {"device.network", "wifi"}},
        {"config that is not JSON",
         {"--headless", "--config", "@config.json"},
         {{"config.json", "seed = 3"}},
         {"config.json"}},
        {"script with an unknown step kind",
         {"--headless", "--script", "@script.json"},
         {{"script.json", R"([{"at": 1, "do": "pause"}, {"at": 2, "do": "teleport"}])"}},
         {"script.json", "teleport"}},
        {"script step without at",
         {"--headless", "--script", "@script.json"},
         {{"script.json", R"([{"do": "quit"}])"}},
         {"script.json", "at"}},
        {"script that is not a list",
         {"--headless", "--script", "@script.json"},
         {{"script.json", R"({"at": 1, "do": "quit"})"}},
         {"script.json"}},
        {"unknown scene",
         {"--headless", "--scene", "Nowhere"},
         {},
         {"Nowhere", "the scenes are", "MainMenu", "Tutorial", "sandbox", "15"}},
        {"no --headless and no display", {}, {}, {"--headless"}},
    };
    // Each case gets its own directory inside ExpectRefused, so several can use the name
    // config.json without seeing each other's file.
    for (const BadInputCase& c : cases) {
        SCOPED_TRACE(c.label);
        ExpectRefused(c);
    }
}

// A trace that cannot be opened is bad input like the rest: refused before the data directory
// and its log file are made.
TEST(AppTest, TraceFileThatCannotBeWrittenIsRefusedBeforeAnythingIsWritten) {
    // The directory no-such-dir is never made, so opening the trace has to fail. As the case
    // brings its own --trace, ExpectRefused does not add the usual one.
    ExpectRefused({"trace file that cannot be written",
                   {"--headless", "--trace", "@no-such-dir/t.jsonl"},
                   {},
                   {"t.jsonl"}});
}

TEST(AppTest, HelpAndVersionExitWithZero) {
    struct InfoCase {
        const char* flag;
        const char* mentions;
    };
    for (const InfoCase& c : {InfoCase{"--help", "--headless"}, InfoCase{"--help", "frame_dt"},
                              InfoCase{"--version", "slidearena "}}) {
        SCOPED_TRACE(c.flag);
        // Standard output is captured here and stderr inside RunQuietly. They are separate
        // streams, so the two captures can overlap.
        testing::internal::CaptureStdout();
        const int code = RunQuietly({c.flag});
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(code, 0);
        EXPECT_NE(out.find(c.mentions), std::string::npos) << out;
    }
}

// --- the headless backend with the test's own world ----------------------------------------

namespace {

// Notes when it hears pause and resume, and the real time of every frame it sees.
class PauseWatcher : public engine::Component {
  public:
    // What the clock and the frame counter showed when a notice arrived. Equal frame numbers in
    // two entries mean that no frame ran between them.
    struct Heard {
        bool paused;
        double realtime;
        int64_t frame;
    };
    void Update() override { frameTimes.push_back(engine::Time::realtimeSinceStartup()); }
    void OnApplicationPause(bool paused) override {
        heard.push_back({paused, engine::Time::realtimeSinceStartup(), engine::Time::frameCount()});
    }
    std::vector<Heard> heard;
    std::vector<double> frameTimes;
};

class HeadlessRunTest : public testing_support::WorldFixture {
  protected:
    // Runs the fixture's world in frames of 0.1 s and returns the number of frames run. `steps` is
    // the script as JSON text, or null for a run without one.
    long Run(const char* steps, double maxSeconds) {
        // Declared outside the branch because the options keep a pointer to it, which has to stay
        // valid until the backend returns.
        std::optional<engine::Script> script;
        engine::HeadlessOptions options;
        options.frameDt = 0.1;
        options.maxSeconds = maxSeconds;
        if (steps != nullptr) {
            script = engine::Script::Parse(nlohmann::json::parse(steps), "test script");
            options.script = &*script;
        }
        return engine::HeadlessBackend::Run(*world, options);
    }
};

}  // namespace

TEST_F(HeadlessRunTest, PauseAndResumeReachTheComponentsOnceEach) {
    auto* watcher = engine::GameObject::Create("Watcher")->AddComponent<PauseWatcher>();
    const long frames = Run(R"([
        {"at": 0.5, "do": "pause"}, {"at": 1.0, "do": "pause"},
        {"at": 2.0, "do": "resume"}, {"at": 2.5, "do": "resume"},
        {"at": 3.0, "do": "quit"}
    ])",
                            10.0);
    // Four steps but two notices: the pause at 1.0 finds the game already paused and the resume at
    // 2.5 finds it running, so neither is passed on.
    ASSERT_EQ(watcher->heard.size(), 2u);
    EXPECT_TRUE(watcher->heard[0].paused);
    EXPECT_FALSE(watcher->heard[1].paused);
    // A step comes before the frame due at the same time. The pause at 0.5 therefore takes effect
    // after frame 4, with the clock still at 0.4; likewise the resume at 2.0 is heard at 1.9.
    EXPECT_EQ(watcher->heard[0].frame, 4);
    EXPECT_EQ(watcher->heard[1].frame, 4) << "no frame ran while paused";
    EXPECT_NEAR(watcher->heard[0].realtime, 0.4, 1e-9);
    EXPECT_NEAR(watcher->heard[1].realtime, 1.9, 1e-9) << "real time went on meanwhile";

    // Frames at 0.1 .. 0.4, none while paused, then 2.0 .. 2.9 until the quit at 3.0.
    EXPECT_EQ(frames, 14);
    ASSERT_EQ(watcher->frameTimes.size(), 14u);
    // Index 3 is the last frame before the pause and index 4 the first after it. Ten frames from
    // 2.0 to 2.9 follow the first four, so the last index is 13.
    EXPECT_NEAR(watcher->frameTimes[3], 0.4, 1e-9);
    EXPECT_NEAR(watcher->frameTimes[4], 2.0, 1e-9);
    EXPECT_NEAR(watcher->frameTimes[13], 2.9, 1e-9);
    // 14 frames of 0.1 s make 1.4 s, although real time has reached 2.9.
    EXPECT_NEAR(engine::Time::time(), 1.4, 1e-4) << "game time counts only the frames run";
    EXPECT_NEAR(engine::Time::unscaledDeltaTime(), 0.1, 1e-6) << "resuming is not one long frame";
}

TEST_F(HeadlessRunTest, RunStopsAtItsLengthOrAtAQuit) {
    struct LengthCase {
        const char* label;
        const char* steps;
        double maxSeconds;
        long frames;
    };
    // The quit at 0.55 lets the frames at 0.1 to 0.5 run, which makes 5. A quit at 0 comes before
    // the first frame, and one at 5 lies beyond the 1 s limit, so all 10 run.
    const std::vector<LengthCase> cases = {
        {"no script", nullptr, 1.0, 10},
        {"a quit before the end", R"([{"at": 0.55, "do": "quit"}])", 1.0, 5},
        {"a quit after the end", R"([{"at": 5, "do": "quit"}])", 1.0, 10},
        {"a quit at the start", R"([{"at": 0, "do": "quit"}])", 1.0, 0},
        // 0.3 read as a 32-bit float is a hair past the third frame and would let it run.
        {"a quit on a frame's own time", R"([{"at": 0.3, "do": "quit"}])", 1.0, 2},
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The old world is destroyed before the new one is built. Assigning alone would construct
        // the second while the first still existed.
        world.reset();
        world = std::make_unique<engine::World>();
        EXPECT_EQ(Run(c.steps, c.maxSeconds), c.frames);
    }
}
