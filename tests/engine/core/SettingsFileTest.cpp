/*
 * Checks that settings turn away bad numbers and bad files with a message naming where they came
 * from, and keep the value they had. Values are held for the whole process, not per object, so the
 * fixture declares its two settings and resets them around each test. A test then sets a value
 * directly or plants something at the config path, loads it, and compares the text of the error
 * with the value still in force.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Settings.h"
#include "support/ErrorOf.h"
#include "support/Scratch.h"

namespace {

namespace fs = std::filesystem;
using engine::Settings;
using testing_support::ErrorOf;

class SettingsFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Runs before each test, so declaring the same name again must be allowed.
        Settings::Declare("test.step", 0.5, "a length with a range",
                          engine::SettingRange{0.0001, 1.0});
        Settings::Declare("test.count", 3, "an integer");
        Settings::ResetValues();
    }
    void TearDown() override { Settings::ResetValues(); }

    testing_support::ScratchDir scratch;
    fs::path file = scratch.Path() / "config.json";
};

TEST_F(SettingsFileTest, ANumberOutsideItsRangeIsRefusedWhereverItComesFrom) {
    // The values 0.00009 and 1.0000001 lie just past the two ends. The smallest denormal is above
    // zero, so a check for a positive number would let it in. NaN compares false with everything,
    // so it gets past a check that only asks whether a value is below or above the limits.
    const std::vector<double> outside = {
        0.0,       -0.25, std::numeric_limits<double>::denorm_min(), 0.00009,
        1.0000001, 1e308, std::numeric_limits<double>::quiet_NaN()};
    for (const double value : outside) {
        SCOPED_TRACE(value);
        EXPECT_EQ(ErrorOf([&] { Settings::Set("test.step", value, "--step"); }),
                  "--step: setting 'test.step' must be from 0.0001 to 1");
        EXPECT_EQ(Settings::GetDouble("test.step"), 0.5);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // LoadFile reads it.
    std::ofstream(file) << R"({"test": {"step": 0}})";
    EXPECT_EQ(ErrorOf([&] { Settings::LoadFile(file); }),
              file.string() + ": setting 'test.step' must be from 0.0001 to 1");

    // Both ends of the range are allowed values.
    for (const double value : {0.0001, 1.0, 1.0 / 60.0}) {
        Settings::Set("test.step", value);
        EXPECT_EQ(Settings::GetDouble("test.step"), value);
    }
    Settings::Set("test.step", 1);  // a whole number is a number too
    EXPECT_EQ(Settings::GetDouble("test.step"), 1.0);
    EXPECT_NE(Settings::Describe().find("test.step (default 0.5, 0.0001 to 1)"), std::string::npos);
}

TEST_F(SettingsFileTest, AFileThatIsNotAPageOfJsonIsRefusedAtOnce) {
    struct Case {
        const char* name;
        std::function<void()> plant;
        const char* error;
    };
    // Some of these must be recognised before they are read: opening a FIFO for reading can block
    // until a writer comes, and /dev/zero has no end.
    const std::vector<Case> cases = {
        {"ten thousand levels deep",
         [&] {
             std::ofstream(file) << "{\"test\": " << std::string(10'000, '[')
                                 << std::string(10'000, ']') << "}";
         },
         "nested deeper than 64 levels"},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "it is a FIFO"},
        {"a directory", [&] { fs::create_directory(file); }, "it is a directory"},
        {"over a megabyte",
         [&] {
             std::ofstream(file) << "{}";
             // One byte over the limit, so the size alone is the reason to refuse.
             fs::resize_file(file, Settings::MAX_FILE_BYTES + 1);
         },
         "larger than 1048576 bytes"},
        {"/dev/zero through a link", [&] { fs::create_symlink("/dev/zero", file); },
         "it is a device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case planted, whatever its kind. A link is removed itself and
        // its target left alone.
        fs::remove_all(file);
        c.plant();
        const std::string error = ErrorOf([&] { Settings::LoadFile(file); });
        EXPECT_EQ(error.rfind(file.string() + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // Still the declared default: a refused file changes nothing.
        EXPECT_EQ(Settings::GetInt("test.count"), 3);
    }
    // A link to a real settings file is how many people keep them.
    fs::remove_all(file);
    // The dotted key reaches the same kind of setting as the nested object used in the range test.
    std::ofstream(scratch.Path() / "real.json") << R"({"test.count": 9})";
    fs::create_symlink(scratch.Path() / "real.json", file);
    Settings::LoadFile(file);
    EXPECT_EQ(Settings::GetInt("test.count"), 9);
}

}  // namespace
