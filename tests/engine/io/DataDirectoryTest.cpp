/*
 * Checks how the game's data directory is chosen and when it is created. A path given to Set wins;
 * without one, Get works the path out from XDG_DATA_HOME and then HOME. Get only computes, while
 * Ensure also makes the directory. The chosen path is shared by the process, so the fixture resets
 * it after each test.
 */
#include "engine/io/DataDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "IoTestSupport.h"

namespace {

using engine::DataDirectory;

class DataDirectoryTest : public ::testing::Test {
  protected:
    void TearDown() override { DataDirectory::Set({}); }

    iotest::ScratchDir scratch;
};

TEST_F(DataDirectoryTest, DefaultFollowsTheBaseDirectoryRules) {
    struct Case {
        const char* label;
        // nullopt unsets the variable, while "" sets it to nothing; both must lead to the HOME
        // path.
        std::optional<std::string> xdg;
        std::filesystem::path expected;
    };
    const iotest::ScopedEnv home("HOME", "/home/player");
    const std::vector<Case> cases = {
        {"absolute XDG_DATA_HOME", "/srv/data", "/srv/data/slidearena"},
        {"relative XDG_DATA_HOME is ignored", "rel/data", "/home/player/.local/share/slidearena"},
        {"empty XDG_DATA_HOME is ignored", "", "/home/player/.local/share/slidearena"},
        {"no XDG_DATA_HOME", std::nullopt, "/home/player/.local/share/slidearena"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const iotest::ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        // The variable changes each round with no Set in between, so Get has to look at the
        // environment again on every call.
        EXPECT_EQ(DataDirectory::Get(), c.expected);
    }
}

TEST_F(DataDirectoryTest, TheFlagWinsAndIsMadeAbsolute) {
    const iotest::ScopedEnv xdg("XDG_DATA_HOME", "/srv/data");
    // "saves" need not exist: the ".." is resolved in the path's text.
    DataDirectory::Set("saves/../run1");
    EXPECT_EQ(DataDirectory::Get(), std::filesystem::current_path() / "run1");
    DataDirectory::Set({});
    EXPECT_EQ(DataDirectory::Get(), "/srv/data/slidearena");
}

TEST_F(DataDirectoryTest, WithoutHomeOnlyTheFlagGivesADirectory) {
    const iotest::ScopedEnv home("HOME", std::nullopt);
    const iotest::ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
    EXPECT_THROW(DataDirectory::Get(), std::runtime_error);
    DataDirectory::Set(scratch.Path());
    EXPECT_EQ(DataDirectory::Get(), scratch.Path());
}

TEST_F(DataDirectoryTest, OnlyEnsureCreatesTheDirectoryPrivateToTheUser) {
    const std::filesystem::path dir = scratch.Path() / "xdg" / "deeper" / "slidearena";
    DataDirectory::Set(dir);
    EXPECT_EQ(DataDirectory::Get(), dir);
    // Not even the topmost missing parent may appear from Set and Get.
    EXPECT_FALSE(std::filesystem::exists(scratch.Path() / "xdg"));

    EXPECT_EQ(DataDirectory::Ensure(), dir);
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    // Exactly 0700, with no access for group or others.
    EXPECT_EQ(std::filesystem::status(dir).permissions(), std::filesystem::perms::owner_all);
    EXPECT_EQ(DataDirectory::Ensure(), dir);  // already there is fine
}

TEST_F(DataDirectoryTest, EnsureSaysWhichPathCannotBeCreated) {
    const std::filesystem::path blocker = scratch.Path() / "file";
    std::ofstream(blocker) << "in the way";
    // A regular file stands where a parent directory is needed, so creation cannot succeed, even
    // for root.
    DataDirectory::Set(blocker / "slidearena");
    try {
        DataDirectory::Ensure();
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find((blocker / "slidearena").string()), std::string::npos) << message;
        EXPECT_NE(message.find("not a directory"), std::string::npos) << message;
    }
}

}  // namespace
