// Files named on the command line that no settings file or script should be: nested ten
// thousand levels deep, a FIFO, a device, settings out of range. Each is one line on standard
// error and exit code 2, at once, before the game writes anything.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "support/Scratch.h"

namespace {

namespace fs = std::filesystem;

// One row of the table below: the loop calls `write` to put the input in place, passes `arguments`
// to the program and looks for `says` anywhere in its standard error.
struct InputCase {
    const char* name;
    // Only an argument that is exactly "@" is replaced by the path; any other is passed on as it
    // stands.
    std::vector<std::string> arguments;  // "@file" is the file the case writes
    // Empty when the bad value is on the command line itself; the loop checks this, since calling
    // an empty std::function throws.
    std::function<void(const fs::path& file)> write;
    const char* says;
};

void Text(const fs::path& file, const std::string& text) {
    std::ofstream(file) << text;
}

// The brackets balance, so Deep(3) is "[[[]]]": well-formed JSON whose only oddity is its depth.
std::string Deep(int levels) {
    return std::string(levels, '[') + std::string(levels, ']');
}

TEST(HostileInputTest, ACommandLineFileOrSettingThatCannotBeUsedIsOneLineAndExitCodeTwo) {
    // The text is captured by value because the returned function runs later, in the loop, when
    // the parameter is gone.
    const auto config = [](std::string text) {
        return [text](const fs::path& file) { Text(file, text); };
    };
    // A failed ASSERT here returns from the lambda only, not from the test.
    const auto fifo = [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); };
    // The denormal lengths, 5e-324 and 1e-320, are greater than zero, so a check for a positive
    // number alone would let them through.
    const std::vector<InputCase> cases = {
        {"settings nested ten thousand levels deep",
         {"--config", "@"},
         config(R"({"seed": )" + Deep(10'000) + "}"),
         "nested deeper than 64 levels"},
        {"settings in a FIFO", {"--config", "@"}, fifo, "it is a FIFO"},
        {"settings from /dev/zero through a link",
         {"--config", "@"},
         [](const fs::path& file) { fs::create_symlink("/dev/zero", file); },
         "it is a device"},
        {"a frame of no length", {"--config", "@"}, config(R"({"frame_dt": 0})"), "frame_dt"},
        {"a frame of negative length",
         {"--config", "@"},
         config(R"({"frame_dt": -0.5})"),
         "frame_dt"},
        {"a denormal frame", {"--config", "@"}, config(R"({"frame_dt": 5e-324})"), "frame_dt"},
        {"a frame longer than the run",
         {"--config", "@"},
         config(R"({"frame_dt": 1e308})"),
         "frame_dt"},
        {"a denormal frame on the flag", {"--frame-dt", "1e-320"}, nullptr, "--frame-dt"},
        {"a script step nested ten thousand levels deep",
         {"--script", "@"},
         config(R"([{"at": 1, "do": "quit", "extra": )" + Deep(10'000) + "}]"),
         "nested deeper than 64 levels"},
        {"a script in a FIFO", {"--script", "@"}, fifo, "it is a FIFO"},
    };
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each case, so no input or data directory is left over from the one
        // before.
        testing_support::ScratchHome scratch;
        const fs::path file = scratch.Path() / "input.json";
        const fs::path data = scratch.Path() / "data";
        if (c.write) {
            c.write(file);
        }
        std::vector<std::string> arguments = {"--headless", "--max-seconds", "2", "--data-dir",
                                              data.string()};
        for (const std::string& argument : c.arguments) {
            arguments.push_back(argument == "@" ? file.string() : argument);
        }
        // Opening a FIFO that has no writer blocks a plain read, so a start that tried it would be
        // killed at the limit.
        const hostiletest::Run run =
            hostiletest::RunWithin(arguments, scratch.Path() / "stderr", 30.0);
        ASSERT_FALSE(run.killed) << "still running";
        EXPECT_EQ(run.code, 2) << run.stderrText;
        EXPECT_TRUE(run.stderrText.starts_with("slidearena: ")) << run.stderrText;
        // Counts newlines, so a message without its final newline fails too.
        EXPECT_EQ(std::count(run.stderrText.begin(), run.stderrText.end(), '\n'), 1)
            << run.stderrText;
        EXPECT_NE(run.stderrText.find(c.says), std::string::npos) << run.stderrText;
        // The test never creates this directory itself, so finding it would mean the program did.
        EXPECT_FALSE(fs::exists(data)) << "nothing is written for a run that does not start";
    }
}

}  // namespace
