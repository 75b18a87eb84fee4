/*
 * Checks how asset names are turned into files under a root folder, and that names leading out of
 * it are refused. SetUp points the static Resources root at a scratch folder with a few planted
 * files, and TearDown clears it so that the root does not carry over into later tests.
 */
#include "engine/io/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "IoTestSupport.h"
#include "engine/io/AtomicFile.h"

namespace {

using engine::AtomicFile;
using engine::Resources;

class ResourcesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Resources::SetRoot(scratch.Path());
        std::filesystem::create_directories(scratch.Path() / "maps");
        AtomicFile::Write(scratch.Path() / "names_random.txt", "Ann\nBob\n");
        AtomicFile::Write(scratch.Path() / "level_data.json", R"([{"id":1}])");
        AtomicFile::Write(scratch.Path() / "both.txt", "from txt");
        AtomicFile::Write(scratch.Path() / "both.json", "from json");
        // The literal is split because a hex escape takes in all hex digits that follow: "\xBF1"
        // would be read as one escape.
        AtomicFile::Write(scratch.Path() / "build_version.txt",
                          "\xEF\xBB\xBF"
                          "1.0.3");
        AtomicFile::Write(scratch.Path() / "maps" / "3.txt", "map three");
    }
    void TearDown() override { Resources::SetRoot({}); }

    iotest::ScratchDir scratch;
};

TEST_F(ResourcesTest, ANameIsItsTextFileElseItsJsonFile) {
    EXPECT_EQ(Resources::LoadText("names_random"), "Ann\nBob\n");
    EXPECT_EQ(Resources::LoadText("level_data"), R"([{"id":1}])");
    EXPECT_EQ(Resources::LoadText("both"), "from txt");
    EXPECT_EQ(Resources::LoadText("build_version"), "1.0.3");  // byte-order mark dropped
    EXPECT_EQ(Resources::LoadText("maps/3"), "map three");
    EXPECT_EQ(Resources::LoadText("missing"), std::nullopt);
    // PathOf takes a name with its extension and does not need the file to exist; maps/3.json was
    // never planted.
    EXPECT_EQ(Resources::PathOf("maps/3.json"), scratch.Path() / "maps" / "3.json");
}

TEST_F(ResourcesTest, NamesThatCouldLeaveTheAssetsFolderAreRefused) {
    // A real file outside the assets folder that a bad name would reach.
    AtomicFile::Write(scratch.Path().parent_path() / (scratch.Path().filename().string() + ".txt"),
                      "outside");
    // With .txt added, this name leads to the file just written beside the root, so a missing
    // check would return "outside" instead of nothing.
    const std::string escape = "../" + scratch.Path().filename().string();
    // The last entry gives its length, 12 + 1 + 4 = 17, to keep the NUL inside the string. Passed
    // on as a C string it would end at the NUL and look like names_random.
    const std::vector<std::string> refused = {
        escape,
        "maps/../../" + scratch.Path().filename().string(),
        "maps/..",
        "..",
        (scratch.Path() / "names_random").string(),
        "maps\\3",
        "",
        std::string("names_random\0.txt", 17),
    };
    for (const std::string& name : refused) {
        SCOPED_TRACE(name);
        iotest::LogRecorder log;
        EXPECT_EQ(Resources::LoadText(name), std::nullopt);
        const auto warnings = log.At(engine::LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("refused"), std::string::npos) << warnings[0];
        EXPECT_THROW(Resources::PathOf(name), std::runtime_error);
    }
    // This file lies beside the scratch folder, not in it, so it is removed by hand.
    std::filesystem::remove(scratch.Path().parent_path() /
                            (scratch.Path().filename().string() + ".txt"));

    // Dots that stay inside are fine.
    EXPECT_EQ(Resources::LoadText("./maps/3"), "map three");
    // "..3" is an ordinary name, not a step up; no such file was planted.
    EXPECT_EQ(Resources::LoadText("maps/..3"), std::nullopt);
}

}  // namespace
