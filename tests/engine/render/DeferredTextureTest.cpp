// A picture drawn when it is first read: once, whichever threads read it at the same time, and
// again after a drawing that failed.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/render/Texture.h"

namespace {

using engine::Texture;

TEST(DeferredTextureTest, IsDrawnOnceWhenFirstReadAndNotBefore) {
    int drawings = 0;
    // The counter is captured by reference, so a run of the drawing at the wrong time or a second
    // one shows up in it.
    const auto texture = Texture::Deferred(2, 3, [&drawings] {
        ++drawings;
        return std::vector<uint32_t>{1, 2, 3, 4, 5, 6};
    });
    EXPECT_EQ(texture->width(), 2);
    EXPECT_EQ(texture->height(), 3);
    EXPECT_FALSE(texture->drawn());
    EXPECT_EQ(drawings, 0) << "the size is known without drawing";
    // Pixels are stored row by row: in a picture 2 wide, (1, 2) is index 2 * 2 + 1 = 5, the value
    // 6, and (0, 1) below is index 2, the value 3.
    EXPECT_EQ(texture->At(1, 2), 6u);
    EXPECT_TRUE(texture->drawn());
    EXPECT_EQ(texture->pixels().size(), 6u);
    EXPECT_EQ(texture->At(0, 1), 3u);
    EXPECT_EQ(drawings, 1);
}

TEST(DeferredTextureTest, ThreadsReadingAtOnceShareOneDrawing) {
    std::atomic<int> drawings = 0;
    const auto texture = Texture::Deferred(64, 64, [&drawings] {
        ++drawings;
        // The sleep keeps the first drawing running while the other readers arrive. Without it the
        // picture could be finished before they start, and the test would pass without any
        // overlap.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return std::vector<uint32_t>(64 * 64, 0xff00ff00u);
    });
    std::vector<std::thread> readers;
    std::atomic<int> wrong = 0;
    for (int i = 0; i < 4; ++i) {
        readers.emplace_back([&] {
            if (texture->At(63, 63) != 0xff00ff00u) {
                ++wrong;
            }
        });
    }
    for (std::thread& reader : readers) {
        reader.join();
    }
    EXPECT_EQ(drawings.load(), 1);
    EXPECT_EQ(wrong.load(), 0);
}

TEST(DeferredTextureTest, AFailedDrawingReachesTheReaderAndIsTriedAgain) {
    int drawings = 0;
    const auto texture = Texture::Deferred(1, 1, [&drawings] {
        if (++drawings == 1) {
            throw std::runtime_error("the map file went away");
        }
        return std::vector<uint32_t>{7};
    });
    EXPECT_THROW(texture->pixels(), std::runtime_error);
    // The failure must leave the texture undrawn, so that the next read runs the drawing again.
    // The second run returns 7.
    EXPECT_FALSE(texture->drawn());
    EXPECT_EQ(texture->At(0, 0), 7u);
    EXPECT_EQ(drawings, 2);
}

TEST(DeferredTextureTest, ADrawingOfTheWrongSizeOrNoneIsRefused) {
    const auto small = Texture::Deferred(2, 2, [] { return std::vector<uint32_t>(3, 0u); });
    // Three pixels for a 2 by 2 picture can only be noticed once the drawing has run, so this
    // error comes on the read. A zero width or a missing drawing is known up front and refused at
    // creation.
    EXPECT_THROW(small->pixels(), std::logic_error);
    EXPECT_THROW(Texture::Deferred(0, 2, [] { return std::vector<uint32_t>{}; }),
                 std::invalid_argument);
    EXPECT_THROW(Texture::Deferred(2, 2, {}), std::invalid_argument);
}

}  // namespace
