#include "engine/io/AtomicFile.h"

#include <gtest/gtest.h>

#include "support/ErrorOf.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "IoTestSupport.h"

namespace {

using engine::AtomicFile;

class AtomicFileTest : public ::testing::Test {
  protected:
    iotest::ScratchDir scratch;
    std::filesystem::path file = scratch.Path() / "data.dat";
};

using testing_support::ErrorOf;

TEST_F(AtomicFileTest, WritesAndReplacesTheWholeContent) {
    EXPECT_EQ(AtomicFile::ReadAll(file), std::nullopt);

    AtomicFile::Write(file, "a longer first content");
    EXPECT_EQ(AtomicFile::ReadAll(file), "a longer first content");

    const std::vector<std::uint8_t> bytes = {0x00, 0xFF, 0x0B, 0x00};
    AtomicFile::Write(file, bytes);
    EXPECT_EQ(AtomicFile::ReadAll(file), std::string("\x00\xFF\x0B\x00", 4));

    AtomicFile::Write(file, "");
    EXPECT_EQ(AtomicFile::ReadAll(file), "");
    EXPECT_FALSE(std::filesystem::exists(AtomicFile::TemporaryOf(file)));
}

TEST_F(AtomicFileTest, ACrashLeavesTheOldContentAndTheNextWriteGoesThrough) {
    AtomicFile::Write(file, "old");
    AtomicFile::CrashNextWriteAfter(4);
    EXPECT_THROW(AtomicFile::Write(file, "brand new"), std::runtime_error);

    EXPECT_EQ(AtomicFile::ReadAll(file), "old");
    EXPECT_EQ(AtomicFile::ReadAll(AtomicFile::TemporaryOf(file)), "bran");

    AtomicFile::Write(file, "fresh");
    EXPECT_EQ(AtomicFile::ReadAll(file), "fresh");
    EXPECT_FALSE(std::filesystem::exists(AtomicFile::TemporaryOf(file)));
}

TEST_F(AtomicFileTest, ACrashOnTheFirstWriteLeavesNoFile) {
    AtomicFile::CrashNextWriteAfter(100);
    EXPECT_THROW(AtomicFile::Write(file, "complete but never renamed"), std::runtime_error);
    EXPECT_EQ(AtomicFile::ReadAll(file), std::nullopt);
}

TEST_F(AtomicFileTest, FailuresNameThePathAndTheReason) {
    const std::filesystem::path missing = scratch.Path() / "no_such_dir" / "prefs.json";
    const std::string writeError = ErrorOf([&] { AtomicFile::Write(missing, "x"); });
    EXPECT_NE(writeError.find(missing.string()), std::string::npos) << writeError;
    EXPECT_NE(writeError.find("No such file or directory"), std::string::npos) << writeError;

    const std::string readError = ErrorOf([&] { AtomicFile::ReadAll(scratch.Path()); });
    EXPECT_NE(readError.find(scratch.Path().string()), std::string::npos) << readError;
    EXPECT_NE(readError.find("Is a directory"), std::string::npos) << readError;

    // A directory where the file should be: the rename fails and nothing is left behind.
    std::filesystem::create_directory(file);
    const std::string replaceError = ErrorOf([&] { AtomicFile::Write(file, "x"); });
    EXPECT_NE(replaceError.find(file.string()), std::string::npos) << replaceError;
    EXPECT_FALSE(std::filesystem::exists(AtomicFile::TemporaryOf(file)));
}

}  // namespace
