// The balance simulator, run as a person runs it: `slidearena --simulate N` and its flags.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/DataManager.h"
#include "engine/io/AtomicFile.h"
#include "support/Program.h"
#include "support/Scratch.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Each test gets its own scratch home, so the saves, configs and reports of one test can't reach
// another.
class SimulateTest : public ::testing::Test {
  protected:
    // The program's exit code; what it prints, on both of its outputs, lands in `name`.out.
    int Simulate(const std::string& name, const std::vector<std::string>& arguments) {
        // The same path goes in for both outputs, so Said() finds an error message whichever
        // stream carried it. A name used twice must start from an empty file: the bad-input test
        // runs every case as "bad" and counts its lines.
        return testing_support::RunProgram(SA_PROGRAM, arguments, Output(name), Output(name));
    }

    fs::path Output(const std::string& name) const { return scratch.Path() / (name + ".out"); }
    std::string Said(const std::string& name) const {
        return testing_support::ReadAll(Output(name));
    }

    testing_support::ScratchHome scratch;
};

// Each case pairs a set of flags with the flag its message must name, so a refusal for some other
// reason doesn't pass.
TEST_F(SimulateTest, BadInputIsOneLineAndExitCodeTwoBeforeAnythingRuns) {
    const fs::path file = scratch.Path() / "a-file";
    std::ofstream(file) << "not a save";
    const std::string out = (scratch.Path() / "out").string();
    struct Case {
        const char* name;
        std::vector<std::string> flags;
        const char* says;
    };
    // The values sit just outside what is accepted. Rows 0 and -1 fall below row 1, which a plain
    // run plays, and 71 lies above the last row.
    const std::vector<Case> cases = {
        {"no matches", {"--simulate", "0"}, "--simulate"},
        {"negative matches", {"--simulate", "-3"}, "--simulate"},
        {"no jobs", {"--simulate", "2", "--jobs", "0"}, "--jobs"},
        {"negative jobs", {"--simulate", "2", "--jobs", "-2"}, "--jobs"},
        {"the tutorial's row", {"--simulate", "2", "--level-row", "0"}, "--level-row"},
        {"a row past the table", {"--simulate", "2", "--level-row", "71"}, "--level-row"},
        {"a negative row", {"--simulate", "2", "--level-row", "-1"}, "--level-row"},
        {"a save that is not one", {"--simulate", "2", "--save", file.string()}, "--save"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> flags = c.flags;
        // Every case asks for the same output directory, which must still be absent afterwards. A
        // case that got as far as creating it would fail the later cases too.
        flags.insert(flags.end(), {"--out", out});
        EXPECT_EQ(Simulate("bad", flags), 2) << c.name;
        const std::string said = Said("bad");
        EXPECT_NE(said.find(c.says), std::string::npos) << c.name << ": " << said;
        // One newline means a single finished line: 0 would be a message without its line end, 2
        // or more a longer text or a second complaint.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.name << ": " << said;
        EXPECT_FALSE(fs::exists(out)) << c.name << ": nothing is written";
    }
    // An --out that cannot be made: a directory under a plain file.
    EXPECT_EQ(Simulate("bad", {"--simulate", "2", "--out", (file / "out").string()}), 2);
    EXPECT_NE(Said("bad").find("--out"), std::string::npos) << Said("bad");
}

// With two jobs, matches can finish out of order. Comparing the two files as whole texts therefore
// checks both the play and the order in which the lines are written.
TEST_F(SimulateTest, TheSameSeedGivesTheSameMatchesLineForLineInMatchOrder) {
    const fs::path first = scratch.Path() / "first";
    const fs::path second = scratch.Path() / "second";
    // Both runs share the name "run", so Said("run") at the end of the test reads the second run's
    // output, while the report checked there is the first's.
    for (const fs::path& out : {first, second}) {
        ASSERT_EQ(Simulate("run", {"--simulate", "6", "--jobs", "2", "--seed", "1", "--out",
                                   out.string()}),
                  0)
            << Said("run");
    }
    const std::string lines = testing_support::ReadAll(first / "matches.jsonl");
    EXPECT_EQ(lines, testing_support::ReadAll(second / "matches.jsonl"));
    const std::vector<Json> matches = testing_support::ReadTrace(first / "matches.jsonl");
    ASSERT_EQ(matches.size(), 6u);
    std::set<int64_t> seeds;
    for (size_t i = 0; i < matches.size(); ++i) {
        const Json& match = matches[i];
        // Matches are numbered from 1, the vector from 0.
        EXPECT_EQ(match["match"], i + 1);
        EXPECT_FALSE(match.contains("failed")) << match.dump();
        // A new player's first match: level 1's first row on its arena, four characters.
        EXPECT_EQ(match["map"], "1");
        EXPECT_EQ(match["row"], 1);
        EXPECT_EQ(match["characters"], 4);
        EXPECT_GT(match["duration"].get<double>(), 0.0);
        EXPECT_GE(match["coins"].get<int>(), 50) << "every match pays for taking part";
        // The total equals this match's pay only if the save began with no coins; one carried over
        // would add the earlier matches' pay.
        EXPECT_EQ(match["coins_total"], match["coins"]) << "a fresh save each time";
        seeds.insert(match["seed"].get<int64_t>());
    }
    // The set drops duplicates, so six entries mean that no two matches shared a seed.
    EXPECT_EQ(seeds.size(), 6u) << "a seed of its own for every match";

    const Json report = Json::parse(testing_support::ReadAll(first / "report.json"));
    EXPECT_EQ(report["matches"], 6);
    EXPECT_EQ(report["played"], 6);
    EXPECT_TRUE(report["failed"].empty());
    const std::string picture = testing_support::ReadAll(first / "report.png");
    ASSERT_GT(picture.size(), 8u);
    // A PNG file opens with an eight-byte signature whose first byte isn't text; the letters
    // follow at index 1. The size check above keeps substr within the string.
    EXPECT_EQ(picture.substr(1, 3), "PNG");
    EXPECT_NE(Said("run").find("6 matches"), std::string::npos) << Said("run");
}

// The config makes match 2 of 3 crash, which leaves one match on either side of it to prove that
// the run carries on.
TEST_F(SimulateTest, ACrashedMatchIsReportedWithItsSeedAndTheOthersGoOn) {
    const fs::path config = scratch.Path() / "crash.json";
    std::ofstream(config) << R"({"simulate": {"crash_match": 2}})";
    const fs::path out = scratch.Path() / "out";
    // Exit code 1 means the run took place but a match failed, as opposed to 2 for refused input
    // and 0 when every match was played.
    EXPECT_EQ(Simulate("crash", {"--simulate", "3", "--jobs", "2", "--seed", "5", "--config",
                                 config.string(), "--level-row", "7", "--out", out.string()}),
              1);
    const std::vector<Json> matches = testing_support::ReadTrace(out / "matches.jsonl");
    // The crashed match keeps its line, so index 1 is still match 2 and the lines after it don't
    // shift.
    ASSERT_EQ(matches.size(), 3u);
    EXPECT_FALSE(matches[0].contains("failed"));
    EXPECT_FALSE(matches[2].contains("failed"));
    EXPECT_EQ(matches[0]["row"], 7);
    ASSERT_TRUE(matches[1].contains("failed"));
    EXPECT_NE(matches[1]["failed"].get<std::string>().find("signal"), std::string::npos);
    // The seed is read back from the match's own line, so the printed message and the record must
    // agree on it.
    const std::string seed = std::to_string(matches[1]["seed"].get<int64_t>());
    EXPECT_NE(Said("crash").find("match 2 (seed " + seed + ")"), std::string::npos)
        << Said("crash");
    const Json report = Json::parse(testing_support::ReadAll(out / "report.json"));
    // Only finished matches count as played: 3 asked for, 1 crashed, 2 left.
    EXPECT_EQ(report["played"], 2);
    ASSERT_EQ(report["failed"].size(), 1u);
    EXPECT_EQ(report["failed"][0]["seed"], matches[1]["seed"]);
    // Only the crashed match's folder stays, with what its run said and its data.
    EXPECT_TRUE(fs::is_regular_file(out / "jobs" / "2" / "output.txt"));
    EXPECT_TRUE(fs::is_regular_file(out / "jobs" / "2" / "data" / "data.dat"));
    // The folders are named by match number, not by worker: with two jobs, match 3 would still
    // have had a folder "3".
    EXPECT_FALSE(fs::exists(out / "jobs" / "1"));
    EXPECT_FALSE(fs::exists(out / "jobs" / "3"));
}

TEST_F(SimulateTest, ACampaignCarriesOneSaveFromMatchToMatchAndShopsInBetween) {
    // A player with coins to spend, the tutorial behind it.
    GameData rich;
    rich.coin = 3000;
    rich.tutorials = {0};
    const fs::path save = scratch.Path() / "rich.dat";
    // The save is written in the game's own record format, since --save refuses a file it can't
    // decode.
    engine::AtomicFile::Write(save, DataManager::EncodeRecord(rich));
    const fs::path out = scratch.Path() / "campaign";
    ASSERT_EQ(Simulate("campaign", {"--simulate", "2", "--campaign", "--save", save.string(),
                                    "--seed", "3", "--out", out.string()}),
              0)
        << Said("campaign");
    const std::vector<Json> matches = testing_support::ReadTrace(out / "matches.jsonl");
    ASSERT_EQ(matches.size(), 2u);
    // Bought before the first match, through the shops: more than the one skin and hat a
    // player starts with, and fewer coins than it came with plus what the match paid.
    const Json& first = matches[0];
    EXPECT_GT(first["skins"].get<int>() + first["hats"].get<int>(), 2) << first.dump();
    // Without a purchase the total would be exactly 3000 plus the pay, say 3080 after a match that
    // paid 80. Anything lower shows that coins were spent.
    EXPECT_LT(first["coins_total"].get<int>(), rich.coin + first["coins"].get<int>());
    // The second match goes on from the first one's save.
    const Json& second = matches[1];
    EXPECT_GE(second["skins"].get<int>(), first["skins"].get<int>());
    EXPECT_GE(second["level"].get<int>(), first["level"].get<int>());
    // Equality is allowed here, because the second visit to the shops may find nothing affordable.
    EXPECT_LE(second["coins_total"].get<int>(),
              first["coins_total"].get<int>() + second["coins"].get<int>());
    const Json report = Json::parse(testing_support::ReadAll(out / "report.json"));
    ASSERT_TRUE(report.contains("progression"));
    EXPECT_NE(Said("campaign").find("every skin"), std::string::npos) << Said("campaign");
}

}  // namespace
