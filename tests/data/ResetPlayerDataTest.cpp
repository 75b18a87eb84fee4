/*
 * Runs the reset against a scratch folder of one-letter files and then checks which of them are
 * left. The constructor plants player data, damaged copies, reports and look-alike names. Reset
 * feeds the typed answer in through a string stream and gathers the printed text in a shared
 * stream. Progress and Kept then split the folder into what has to go and what has to stay.
 */
#include "data/ResetPlayerData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "engine/io/AtomicFile.h"
#include "engine/io/IoTestSupport.h"

namespace {

namespace fs = std::filesystem;

class ResetPlayerDataTest : public ::testing::Test {
  protected:
    ResetPlayerDataTest() : dir(scratch.Path()) {
        for (const char* name :
             {"data.dat", "data.dat.damaged", "data.dat.damaged-2", "data.dat.damaged-3.tmp",
              "prefs.json", "prefs.json.damaged-12", "remote_config.json", "slidearena.log",
              "analytics.jsonl", "device_id", "data.dat.damaged-x", "data.datum"}) {
            // The content is irrelevant here, as the checks go by file name alone.
            engine::AtomicFile::Write(dir / name, "x");
        }
    }

    bool Reset(bool assumeYes, const std::string& answer) {
        std::istringstream in(answer);
        return ResetPlayerData(dir, assumeYes, in, out);
    }

    // True as soon as one of the seven files is left, so a false result proves that all of them
    // are gone.
    bool Progress() const {
        for (const char* name :
             {"data.dat", "data.dat.damaged", "data.dat.damaged-2", "data.dat.damaged-3.tmp",
              "prefs.json", "prefs.json.damaged-12", "remote_config.json"}) {
            if (fs::exists(dir / name)) {
                return true;
            }
        }
        return false;
    }
    bool Kept() const {
        // The log, the reports and the files that merely look alike are not progress.
        return fs::exists(dir / "slidearena.log") && fs::exists(dir / "analytics.jsonl") &&
               fs::exists(dir / "device_id") && fs::exists(dir / "data.dat.damaged-x") &&
               fs::exists(dir / "data.datum");
    }

    // Must stay declared before dir, which the constructor fills from it: members are initialised
    // in the order of declaration.
    iotest::ScratchDir scratch;
    fs::path dir;
    // Gathers the text of every Reset call in a test, so a search also finds what earlier calls
    // printed.
    std::ostringstream out;
};

TEST_F(ResetPlayerDataTest, AskingAndAnsweringYesDeletesTheProgressOnly) {
    EXPECT_TRUE(Reset(false, "Yes\n"));
    EXPECT_NE(out.str().find("data.dat"), std::string::npos);
    EXPECT_NE(out.str().find("[y/N]"), std::string::npos);
    EXPECT_FALSE(Progress());
    EXPECT_TRUE(Kept());
}

TEST_F(ResetPlayerDataTest, AnythingButYesDeletesNothing) {
    // The empty string stands for input that ends before any line arrives.
    for (const std::string answer : {"n\n", "\n", "", "sure\n"}) {
        EXPECT_FALSE(Reset(false, answer)) << answer;
        EXPECT_TRUE(Progress());
        EXPECT_NE(out.str().find("Nothing was deleted"), std::string::npos);
    }
}

TEST_F(ResetPlayerDataTest, YesOnTheCommandLineAsksNothing) {
    EXPECT_TRUE(Reset(true, ""));
    EXPECT_EQ(out.str().find("[y/N]"), std::string::npos);
    EXPECT_FALSE(Progress());
    EXPECT_TRUE(Kept());
    // Again, with nothing left to delete.
    EXPECT_TRUE(Reset(false, ""));
    // The empty answer counts as a no whenever the question is asked, so the true result above
    // shows that an empty folder raises no question.
    EXPECT_NE(out.str().find("No player data"), std::string::npos);
}

}  // namespace
