// A short soak: a few autoplayed matches in one process of the real game, stopped politely,
// with nothing from the sanitizers (in the sanitizer build the game checks its leaks at exit).

#include <gtest/gtest.h>

#include "app/soak/Soak.h"
#include "support/Scratch.h"

namespace {

TEST(SoakTest, AFewAutoplayedMatchesEndCleanly) {
    testing_support::ScratchHome scratch;
    soak::SoakOptions options;
    options.program = SA_PROGRAM;
    options.work = scratch.Path() / "soak";
    options.matches = 2;
    options.rssEvery = 1;
    options.seed = 7;
    options.wallSeconds = 90.0;
    const soak::SoakReport report = soak::RunSoak(options);
    EXPECT_EQ(report.matches, options.matches);
    EXPECT_EQ(report.exitCode, 0);
    EXPECT_TRUE(report.problems.empty()) << ::testing::PrintToString(report.problems);
    ASSERT_EQ(report.rss.size(), 2u);
    EXPECT_GT(report.rss[0].kilobytes, 0);
}

}  // namespace
