/*
 * Checks that RemoveTree deletes a folder, a single file or a link, and never follows links to
 * what lies elsewhere. SetUp builds a small tree to delete and a neighbouring folder whose
 * keep.txt must survive.
 */
#include "engine/io/RemoveTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/Scratch.h"

namespace {

namespace fs = std::filesystem;

void Touch(const fs::path& file) {
    std::ofstream(file) << "x";
}

// A match's folder as the simulator leaves it, with a folder outside it that links point to.
class RemoveTreeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(match / "data" / "deeper");
        Touch(match / "result.json");
        Touch(match / "data" / "data.dat");
        Touch(match / "data" / "deeper" / "log");
        fs::create_directories(outside);
        Touch(outside / "keep.txt");
    }

    // Must stay the first member: the two paths below are initialised from it, in order of
    // declaration.
    testing_support::ScratchDir scratch;
    fs::path match = scratch.Path() / "7";
    fs::path outside = scratch.Path() / "outside";
};

TEST_F(RemoveTreeTest, RemovesEverythingUnderTheFolderAndTheFolder) {
    EXPECT_TRUE(engine::RemoveTree(match));
    // symlink_status does not follow links, so a link left dangling would still be noticed.
    EXPECT_FALSE(fs::exists(fs::symlink_status(match)));
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
}

TEST_F(RemoveTreeTest, NothingThereIsNothingLeft) {
    // True means that nothing is left at the path, so a path that never existed is a success.
    EXPECT_TRUE(engine::RemoveTree(scratch.Path() / "never-made"));
}

TEST_F(RemoveTreeTest, LinksAreRemovedAndWhatTheyPointToStays) {
    fs::create_directory_symlink(outside, match / "data" / "to-outside");
    fs::create_symlink(outside / "keep.txt", match / "to-file");
    const fs::path topLink = scratch.Path() / "link-to-outside";
    fs::create_directory_symlink(outside, topLink);

    EXPECT_TRUE(engine::RemoveTree(match));
    // Here the argument itself is a link: it goes, its target folder stays.
    EXPECT_TRUE(engine::RemoveTree(topLink));

    EXPECT_FALSE(fs::exists(fs::symlink_status(match)));
    EXPECT_FALSE(fs::exists(fs::symlink_status(topLink)));
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
}

TEST_F(RemoveTreeTest, APlainFileIsRemovedToo) {
    EXPECT_TRUE(engine::RemoveTree(match / "result.json"));
    EXPECT_FALSE(fs::exists(match / "result.json"));
    EXPECT_TRUE(fs::exists(match / "data" / "data.dat"));
}

}  // namespace
