// The pool routines take their frames from: blocks handed out at the same time never overlap,
// a freed block serves the next ask of its size class (and only of it), and what is too big
// to pool still works.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/SmallBlockPool.h"

namespace pool = engine::small_block_pool;

TEST(SmallBlockPoolTest, LiveBlocksNeverOverlapAndFreedOnesServeTheirOwnSizeAgain) {
    // Sizes across several classes, the largest past what is pooled.
    const std::vector<std::size_t> sizes = {1, 64, 65, 200, 1024, 1025, 4096};
    std::vector<void*> blocks;
    for (const std::size_t size : sizes) {
        void* block = pool::Allocate(size);
        std::memset(block, static_cast<int>(size & 0xff), size);
        blocks.push_back(block);
    }
    for (size_t i = 0; i < sizes.size(); ++i) {
        const auto* bytes = static_cast<const unsigned char*>(blocks[i]);
        EXPECT_EQ(bytes[0], sizes[i] & 0xff) << "block " << i << " was written over";
        EXPECT_EQ(bytes[sizes[i] - 1], sizes[i] & 0xff) << "block " << i << " was written over";
    }
    for (size_t i = 0; i < sizes.size(); ++i) {
        pool::Free(blocks[i], sizes[i]);
    }
#if !defined(__SANITIZE_ADDRESS__)
    // 200 bytes is in the class of 193 to 256: the block comes back for that class only.
    void* again = pool::Allocate(250);
    EXPECT_EQ(again, blocks[3]);
    void* other = pool::Allocate(100);
    EXPECT_NE(other, blocks[3]);
    pool::Free(other, 100);
    pool::Free(again, 250);
#endif
}
