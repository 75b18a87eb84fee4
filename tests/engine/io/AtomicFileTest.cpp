/*
 * Exercises whole-file reads and replacing writes in a scratch directory, checking that a file
 * holds either its complete old content or its complete new one. A write fills the path that
 * TemporaryOf gives and then renames it over the target, so the tests look at both paths once a
 * write has succeeded, failed or been cut off. Faults are armed through IoFaults before the call
 * that should meet them, and they outlive a single call, so the fixture clears them. Reads are
 * checked for their size limit, the kind of file they accept and how they treat links.
 */
#include "engine/io/AtomicFile.h"

#include <gtest/gtest.h>

#include "engine/io/IoFaults.h"

#include "support/ErrorOf.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "HostileFiles.h"
#include "IoTestSupport.h"

namespace {

namespace fs = std::filesystem;
using engine::AtomicFile;
using engine::IoFault;
using engine::IoFaults;
using engine::IoStep;
using engine::Links;

class AtomicFileTest : public ::testing::Test {
  protected:
    // A fault that a test armed but did not use up would otherwise strike the file calls of the
    // next test in the same process.
    void TearDown() override { IoFaults::Clear(); }

    // A file outside the directory the game writes in, which nothing may change.
    fs::path Outside(std::string_view content = "someone else's file") {
        const fs::path outside = scratch.Path() / "outside.txt";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // it, so the content is on disk before the path is returned.
        std::ofstream(outside) << content;
        return outside;
    }

    iotest::ScratchDir scratch;
    // Must stay declared after scratch: members are initialised in declaration order, and this one
    // calls scratch.Path().
    fs::path file = scratch.Path() / "data.dat";
};

using testing_support::ErrorOf;

TEST_F(AtomicFileTest, WritesAndReplacesTheWholeContent) {
    // A missing file reads as nullopt, while an empty one reads as "" further down; callers can
    // tell the two apart.
    EXPECT_EQ(AtomicFile::ReadAll(file), std::nullopt);

    AtomicFile::Write(file, "a longer first content");
    EXPECT_EQ(AtomicFile::ReadAll(file), "a longer first content");

    // Shorter than the text before it, so leftovers of the old content would show, and with NUL
    // bytes at both ends, so code that stops at a NUL would lose data. The expected string needs
    // its explicit length of 4 for the same reason.
    const std::vector<std::uint8_t> bytes = {0x00, 0xFF, 0x0B, 0x00};
    AtomicFile::Write(file, bytes);
    EXPECT_EQ(AtomicFile::ReadAll(file), std::string("\x00\xFF\x0B\x00", 4));

    AtomicFile::Write(file, "");
    EXPECT_EQ(AtomicFile::ReadAll(file), "");
    EXPECT_FALSE(std::filesystem::exists(AtomicFile::TemporaryOf(file)));
}

// A write that stops after `bytes` bytes of its temporary, as a killed process would.
void CrashNextWriteAfter(std::size_t bytes) {
    // Only arms the fault; the next Write is the one that meets it. It is then used up, so a later
    // Write goes through without a Clear.
    engine::IoFaults::Inject(engine::IoFault::Crash("", bytes));
}

TEST_F(AtomicFileTest, ACrashLeavesTheOldContentAndTheNextWriteGoesThrough) {
    AtomicFile::Write(file, "old");
    // Four bytes of "brand new" reach the temporary, which is why "bran" is found there below. A
    // crash leaves the temporary lying around, unlike a reported failure, which removes it.
    CrashNextWriteAfter(4);
    EXPECT_THROW(AtomicFile::Write(file, "brand new"), std::runtime_error);

    EXPECT_EQ(AtomicFile::ReadAll(file), "old");
    EXPECT_EQ(AtomicFile::ReadAll(AtomicFile::TemporaryOf(file)), "bran");

    // Has to get past the stale "bran" temporary without help: no test code deletes it first.
    AtomicFile::Write(file, "fresh");
    EXPECT_EQ(AtomicFile::ReadAll(file), "fresh");
    EXPECT_FALSE(std::filesystem::exists(AtomicFile::TemporaryOf(file)));
}

TEST_F(AtomicFileTest, ACrashOnTheFirstWriteLeavesNoFile) {
    // More than the 26 bytes of the text, so the temporary is filled completely and the crash
    // falls between the last byte and the rename. Even then the target must not appear.
    CrashNextWriteAfter(100);
    EXPECT_THROW(AtomicFile::Write(file, "complete but never renamed"), std::runtime_error);
    EXPECT_EQ(AtomicFile::ReadAll(file), std::nullopt);
}

TEST_F(AtomicFileTest, FailuresNameThePathAndTheReason) {
    const std::filesystem::path missing = scratch.Path() / "no_such_dir" / "prefs.json";
    // The parent directory does not exist and Write does not create it, so the failure carries the
    // system's text for ENOENT.
    const std::string writeError = ErrorOf([&] { AtomicFile::Write(missing, "x"); });
    EXPECT_NE(writeError.find(missing.string()), std::string::npos) << writeError;
    EXPECT_NE(writeError.find("No such file or directory"), std::string::npos) << writeError;

    const std::string readError = ErrorOf([&] { AtomicFile::ReadAll(scratch.Path()); });
    EXPECT_NE(readError.find(scratch.Path().string()), std::string::npos) << readError;
    EXPECT_NE(readError.find("it is a directory"), std::string::npos) << readError;

    // A directory where the file should be: the rename fails and nothing is left behind.
    std::filesystem::create_directory(file);
    // By the time the rename fails the temporary has already been written, so the error path has
    // to remove it as well as throw.
    const std::string replaceError = ErrorOf([&] { AtomicFile::Write(file, "x"); });
    EXPECT_NE(replaceError.find(file.string()), std::string::npos) << replaceError;
    EXPECT_FALSE(std::filesystem::exists(AtomicFile::TemporaryOf(file)));
}

// One row of the read table. An empty `error` selects the comparison with `content`, where nullopt
// means the file counts as missing; otherwise `content` is not looked at.
struct ReadCase {
    const char* name;
    std::function<void(const fs::path& file, const fs::path& outside)> plant;
    Links links;
    std::optional<std::string> content;  // what the read gives, when it gives anything
    const char* error;                   // else a part of the error it throws
};

TEST_F(AtomicFileTest, ReadsOnlyRegularFilesUpToTheirLimitAndNeverWaits) {
    // The limit is inclusive: "sixteen bytes ok" is exactly 16 bytes and is read, "seventeen
    // bytes!!" is 17 and is refused.
    constexpr std::size_t LIMIT = 16;
    const auto text = [](std::string content) {
        // Captures by value because the returned lambda outlives the parameter it was made from.
        return [content](const fs::path& f, const fs::path&) { std::ofstream(f) << content; };
    };
    const auto hostile = [](iotest::Hostile kind) {
        return
            [kind](const fs::path& f, const fs::path& outside) { iotest::Plant(kind, f, outside); };
    };
    const auto nothing = [](const fs::path&, const fs::path&) {};
    using iotest::Hostile;
    // The FIFO and /dev/zero rows guard against hanging: opening a FIFO for reading normally
    // blocks until a writer comes, and /dev/zero has no end. A dangling link shows the difference
    // between the modes: refused, it is an error; followed, it is the same as no file.
    const std::vector<ReadCase> cases = {
        {"a regular file", text("sixteen bytes ok"), Links::Refuse, "sixteen bytes ok", ""},
        {"no file", nothing, Links::Refuse, std::nullopt, ""},
        {"one byte over", text("seventeen bytes!!"), Links::Refuse, {}, "larger than 16 bytes"},
        {"sparse 100 MB", hostile(Hostile::Huge), Links::Follow, {}, "larger than 16 bytes"},
        {"a directory", hostile(Hostile::Directory), Links::Follow, {}, "it is a directory"},
        {"a FIFO nobody writes to", hostile(Hostile::Fifo), Links::Follow, {}, "it is a FIFO"},
        {"a link, refused", hostile(Hostile::LinkOutside), Links::Refuse, {}, "symbolic link"},
        {"a link, followed", hostile(Hostile::LinkOutside), Links::Follow, "outside", ""},
        {"a dangling link, refused",
         hostile(Hostile::DanglingLink),
         Links::Refuse,
         {},
         "symbolic link"},
        {"a dangling link, followed", hostile(Hostile::DanglingLink), Links::Follow, std::nullopt,
         ""},
        {"/dev/zero through a link",
         hostile(Hostile::LinkToDevZero),
         Links::Follow,
         {},
         "it is a device"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each case, because planting a link, FIFO or directory fails when the
        // name is already taken.
        iotest::ScratchDir dir;
        const fs::path target = dir.Path() / "prefs.json";
        const fs::path outside = dir.Path() / "outside.txt";
        std::ofstream(outside) << "outside";
        c.plant(target, outside);
        if (*c.error == '\0') {
            EXPECT_EQ(AtomicFile::ReadAll(target, LIMIT, c.links), c.content);
        } else {
            const std::string error =
                ErrorOf([&] { (void)AtomicFile::ReadAll(target, LIMIT, c.links); });
            // The message names the path the caller passed, also when a link was followed to
            // something else.
            EXPECT_NE(error.find(target.string()), std::string::npos) << error;
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

// An unreadable file must throw and not give nullopt, or a caller would take existing progress for
// a first start.
TEST_F(AtomicFileTest, AFileThatMayNotBeReadIsAnErrorNotAMissingFile) {
    AtomicFile::Write(file, "progress");
    // Through the seam, which fails the read for root too.
    IoFaults::Inject(IoFault::Failure("data.dat", IoStep::Read, EACCES));
    const std::string error = ErrorOf([&] { (void)AtomicFile::ReadAll(file); });
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_NE(error.find(std::strerror(EACCES)), std::string::npos) << error;
    // GTEST_SKIP returns from the test at this point, so the checks above have run even when the
    // result is reported as skipped.
    if (!iotest::CanMakeUnreadable()) {
        GTEST_SKIP() << "running as root, who reads a file of mode 000: the seam case above "
                        "stands for it";
    }
    fs::permissions(file, fs::perms::none);
    EXPECT_THROW((void)AtomicFile::ReadAll(file), std::system_error);
}

TEST_F(AtomicFileTest, NeverWritesThroughALinkOrAStaleTemporary) {
    const fs::path outside = Outside();
    const fs::path temporary = AtomicFile::TemporaryOf(file);
    struct Plant {
        const char* name;
        std::function<void()> plant;
    };
    // Each entry puts something in the way that a plain open-and-write would follow, changing or
    // creating a file elsewhere.
    const std::vector<Plant> plants = {
        {"a link at the temporary", [&] { fs::create_symlink(outside, temporary); }},
        // The same file under two names: writing into the temporary would change the other.
        {"a hard link at the temporary", [&] { fs::create_hard_link(outside, temporary); }},
        {"a link at the target", [&] { fs::create_symlink(outside, file); }},
        {"a dangling link at the temporary",
         [&] { fs::create_symlink(scratch.Path() / "made-through-the-link", temporary); }},
    };
    for (const Plant& p : plants) {
        SCOPED_TRACE(p.name);
        // Removes the result of the previous round, or does nothing in the first. On a link it
        // would remove the link and not what it points to.
        fs::remove(file);
        p.plant();
        AtomicFile::Write(file, "the game's own");

        EXPECT_EQ(AtomicFile::ReadAll(outside), "someone else's file");
        // Opening a dangling link with O_CREAT creates the file it points to; this catches a
        // temporary opened that way.
        EXPECT_FALSE(fs::exists(scratch.Path() / "made-through-the-link"));
        // symlink_status looks at the name itself. Plain status would follow a link left at the
        // target and report the regular file behind it.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
        EXPECT_EQ(AtomicFile::ReadAll(file), "the game's own");
        // Also through symlink_status, since a dangling link still sitting at the temporary would
        // look absent to a plain exists.
        EXPECT_FALSE(fs::exists(fs::symlink_status(temporary)));
    }
}

// Runs five steps against four error codes, 20 combinations, all before or at the rename, so the
// old content has to survive each of them.
TEST_F(AtomicFileTest, AFaultAtAnyStepKeepsTheOldContentAndLeavesNoTemporary) {
    const std::vector<IoStep> steps = {IoStep::Open, IoStep::Write, IoStep::Sync, IoStep::Close,
                                       IoStep::Rename};
    for (const IoStep step : steps) {
        for (const int error : {ENOSPC, EIO, EROFS, EDQUOT}) {
            SCOPED_TRACE(std::string(engine::IoStepName(step)) + " " + std::strerror(error));
            // Besides setting the old content, this shows that the fault of the previous round is
            // spent, since it would throw otherwise.
            AtomicFile::Write(file, "old content");
            IoFaults::Inject(IoFault::Failure("data.dat", step, error));
            try {
                AtomicFile::Write(file, "new content, longer");
                // ADD_FAILURE records the miss and carries on, so one bad combination does not
                // hide the others.
                ADD_FAILURE() << "the write went through";
            } catch (const std::system_error& e) {
                // The original errno has to come through the cleanup of the temporary, which makes
                // system calls of its own.
                EXPECT_EQ(e.code().value(), error);
                EXPECT_NE(std::string(e.what()).find("data.dat"), std::string::npos);
            }
            EXPECT_EQ(AtomicFile::ReadAll(file), "old content");
            EXPECT_FALSE(fs::exists(AtomicFile::TemporaryOf(file)));
        }
    }
    // A short write that ran out of room half-way is no different.
    IoFaults::Inject(IoFault{"data.dat", IoStep::Write, ENOSPC, 1, false, 5});
    EXPECT_THROW(AtomicFile::Write(file, "new content, longer"), std::system_error);
    EXPECT_EQ(AtomicFile::ReadAll(file), "old content");

    // After the rename only the directory's sync can fail: the new content is whole and in
    // place, and the failure is still reported.
    IoFaults::Inject(IoFault::Failure("data.dat", IoStep::SyncDirectory, EIO));
    // An exception from Write is therefore no proof that the old content is still in place; a
    // caller that must know has to read the file.
    EXPECT_THROW(AtomicFile::Write(file, "new content, longer"), std::system_error);
    EXPECT_EQ(AtomicFile::ReadAll(file), "new content, longer");
}

TEST_F(AtomicFileTest, NewFilesAndRenamesNeverReplaceAnExistingFile) {
    const fs::path kept = scratch.Path() / "data.dat.damaged";
    AtomicFile::Write(kept, "kept earlier");
    // Turns the outcome into a number: the errno of a system_error, or 0 when nothing was thrown.
    // Other exceptions pass through and fail the test.
    const auto codeOf = [](const std::function<void()>& action) {
        try {
            action();
        } catch (const std::system_error& e) {
            return e.code().value();
        }
        return 0;
    };
    EXPECT_EQ(codeOf([&] { AtomicFile::WriteNew(kept, "copy"); }), EEXIST);
    AtomicFile::Write(file, "current");
    // A plain POSIX rename would silently replace `kept`. Here both files must come out unchanged,
    // source included.
    EXPECT_EQ(codeOf([&] { AtomicFile::RenameNew(file, kept); }), EEXIST);
    EXPECT_EQ(AtomicFile::ReadAll(kept), "kept earlier");
    EXPECT_EQ(AtomicFile::ReadAll(file), "current");

    const fs::path fresh = scratch.Path() / "data.dat.damaged-2";
    AtomicFile::WriteNew(fresh, "copy");
    EXPECT_EQ(AtomicFile::ReadAll(fresh), "copy");
    // Frees the name again, as RenameNew would otherwise fail with EEXIST like the call above.
    fs::remove(fresh);
    AtomicFile::RenameNew(file, fresh);
    EXPECT_EQ(AtomicFile::ReadAll(fresh), "current");
    EXPECT_FALSE(fs::exists(file));
}

}  // namespace
