// Replays the committed fuzz corpus (seeds and every input worth keeping that a fuzz run
// found) through the fuzz targets' entry functions: a reader fault that fuzzing once found
// stays found. A broken promise aborts the test program.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzTargets.h"

namespace {

using Target = int (*)(const std::uint8_t*, std::size_t);

int Replay(const std::string& corpus, Target target) {
    int replayed = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(SA_FUZZ_CORPUS_DIR) / corpus)) {
        std::ifstream file(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                              std::istreambuf_iterator<char>());
        EXPECT_EQ(target(bytes.data(), bytes.size()), 0) << entry.path();
        ++replayed;
    }
    return replayed;
}

TEST(FuzzCorpusTest, TheBinaryStringStreamCorpusReplaysCleanly) {
    EXPECT_GT(Replay("binary_string_stream", FuzzBinaryStringStream), 0);
}

TEST(FuzzCorpusTest, TheSaveRecordCorpusReplaysCleanly) {
    EXPECT_GT(Replay("save_record", FuzzSaveRecord), 0);
}

}  // namespace
