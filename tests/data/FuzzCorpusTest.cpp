// Replays the committed fuzz corpus (seeds and every input worth keeping that a fuzz run
// found) through the fuzz targets' entry functions: a reader fault that fuzzing once found
// stays found. A broken promise aborts the test program.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzTargets.h"

namespace {

namespace fs = std::filesystem;

struct Target {
    const char* corpus;  // the folder under fuzz/corpus, named like the fuzz program
    int (*entry)(const std::uint8_t*, std::size_t);
};

const Target TARGETS[] = {
    {"binary_string_stream", FuzzBinaryStringStream},
    {"save_record", FuzzSaveRecord},
    {"preferences", FuzzPreferences},
    {"remote_config_cache", FuzzRemoteConfigCache},
    {"remote_values", FuzzRemoteValues},
    {"level_table", FuzzLevelTable},
    {"skin_catalogue", FuzzSkinCatalogue},
    {"name_list", FuzzNameList},
    {"map", FuzzMap},
    {"config_file", FuzzConfigFile},
    {"script", FuzzScript},
    {"campaign_answer", FuzzCampaignAnswer},
    {"crosspromo_cache", FuzzCrossPromoCache},
};

class FuzzCorpusTest : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzCorpusTest, ReplaysCleanly) {
    int replayed = 0;
    for (const fs::directory_entry& entry :
         fs::directory_iterator(fs::path(SA_FUZZ_CORPUS_DIR) / GetParam().corpus)) {
        std::ifstream file(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                              std::istreambuf_iterator<char>());
        EXPECT_EQ(GetParam().entry(bytes.data(), bytes.size()), 0) << entry.path();
        ++replayed;
    }
    EXPECT_GT(replayed, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryTarget, FuzzCorpusTest, ::testing::ValuesIn(TARGETS),
                         [](const ::testing::TestParamInfo<Target>& param) {
                             return std::string(param.param.corpus);
                         });

// A corpus that no entry replays would guard nothing.
TEST(FuzzCorpusFolders, EachBelongsToATarget) {
    for (const fs::directory_entry& entry : fs::directory_iterator(SA_FUZZ_CORPUS_DIR)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(std::any_of(std::begin(TARGETS), std::end(TARGETS),
                                [&name](const Target& target) { return name == target.corpus; }))
            << name;
    }
}

}  // namespace
