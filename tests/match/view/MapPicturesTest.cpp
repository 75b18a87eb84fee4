// The map pictures: drawn from the map itself (a wall shows where the map has it), a locked
// look that is grey under a padlock, a different picture for every packaged map, drawn once
// per run, and a clear error for a map that does not exist.

#include "match/view/MapPictures.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/render/Scenery.h"
#include "match/map/MapData.h"

namespace {

using engine::Color;
using engine::Texture;

constexpr int SIZE = 128;

// A 20 × 20 floor around the origin; with `wall`, a 6 × 6 block in its far right quarter.
MapData Square(bool wall) {
    MapData map;
    map.name = "square";
    map.floor = {{{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}};
    if (wall) {
        map.walls.push_back({{6.0f, 1.5f, 6.0f}, {6.0f, 3.0f, 6.0f}, 0.0f});
    }
    return map;
}

Color PixelAt(const Texture& picture, float fx, float fy) {
    return Texture::Unpack(picture.At(static_cast<int>(fx * static_cast<float>(picture.width())),
                                      static_cast<int>(fy * static_cast<float>(picture.height()))));
}

bool Near(Color a, Color b) {
    constexpr float E = 0.02f;
    return std::abs(a.r - b.r) < E && std::abs(a.g - b.g) < E && std::abs(a.b - b.b) < E &&
           std::abs(a.a - b.a) < E;
}

bool IsGrey(Color c) {
    return std::abs(c.r - c.g) < 0.02f && std::abs(c.g - c.b) < 0.02f;
}

TEST(MapPicturesTest, AWallOfTheMapShowsWhereTheMapHasIt) {
    const engine::SceneryStyle style;
    const engine::TexturePtr plain = DrawMapPicture(Square(false), true, SIZE);
    const engine::TexturePtr walled = DrawMapPicture(Square(true), true, SIZE);
    ASSERT_EQ(walled->width(), SIZE);
    ASSERT_EQ(walled->height(), SIZE);

    // x to the right and z up: the wall at (6, 6) is in the upper right quarter of the picture.
    EXPECT_TRUE(Near(PixelAt(*walled, 0.82f, 0.18f), style.wall));
    const Color floor = PixelAt(*walled, 0.28f, 0.72f);
    EXPECT_TRUE(Near(floor, style.floor) || Near(floor, style.floorChecker));
    EXPECT_EQ(PixelAt(*walled, 0.0f, 0.0f).a, 0.0f) << "nothing around the floor";

    // The wall, its side and its shadow change that quarter and nothing else.
    int changed = 0;
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            if (plain->At(x, y) != walled->At(x, y)) {
                ++changed;
                EXPECT_GT(x, SIZE / 2) << "at " << x << "," << y;
                EXPECT_LT(y, SIZE / 2) << "at " << x << "," << y;
            }
        }
    }
    EXPECT_GT(changed, SIZE * SIZE / 40);
}

TEST(MapPicturesTest, TheLockedLookIsTheSameMapGreyedUnderAPadlock) {
    const engine::TexturePtr open = DrawMapPicture(Square(true), true, SIZE);
    const engine::TexturePtr locked = DrawMapPicture(Square(true), false, SIZE);
    ASSERT_NE(open->pixels(), locked->pixels());

    // Away from the lock the shapes stay, without their colours and darker.
    const Color wall = PixelAt(*open, 0.82f, 0.18f);
    const Color greyWall = PixelAt(*locked, 0.82f, 0.18f);
    EXPECT_FALSE(IsGrey(wall));
    EXPECT_TRUE(IsGrey(greyWall));
    EXPECT_LT(greyWall.r + greyWall.g + greyWall.b, wall.r + wall.g + wall.b);
    EXPECT_TRUE(IsGrey(PixelAt(*locked, 0.1f, 0.9f)));
    EXPECT_EQ(PixelAt(*locked, 0.0f, 0.0f).a, 0.0f);
    // The padlock's body, bright in the middle of the picture.
    const Color lock = PixelAt(*locked, 0.4f, 0.6f);
    EXPECT_GT(lock.r, 0.85f);
    EXPECT_FALSE(IsGrey(PixelAt(*open, 0.1f, 0.9f)));
}

TEST(MapPicturesTest, EveryPackagedMapHasItsOwnPictureInBothLooksDrawnOnce) {
    const std::vector<engine::SpritePtr>& open = MapPictures(true);
    const std::vector<engine::SpritePtr>& locked = MapPictures(false);
    ASSERT_EQ(open.size(), static_cast<size_t>(MAP_PICTURE_COUNT));
    ASSERT_EQ(locked.size(), static_cast<size_t>(MAP_PICTURE_COUNT));
    EXPECT_FALSE(locked.back()->texture->drawn()) << "a picture is drawn when first shown";
    std::set<std::vector<uint32_t>> distinct;
    for (const auto& looks : {open, locked}) {
        for (const engine::SpritePtr& sprite : looks) {
            ASSERT_NE(sprite, nullptr);
            ASSERT_NE(sprite->texture, nullptr);
            EXPECT_EQ(sprite->kind, engine::Sprite::Kind::Texture);
            EXPECT_EQ(sprite->texture->width(), MAP_PICTURE_SIZE);
            distinct.insert(sprite->texture->pixels());
        }
    }
    EXPECT_EQ(distinct.size(), 2u * MAP_PICTURE_COUNT);
    // The first map's picture is the one its file gives.
    EXPECT_EQ(open[0]->texture->pixels(), DrawMapPicture("1", true)->pixels());
    EXPECT_EQ(MapPictures(true)[3], open[3]) << "drawn once and shared";
    EXPECT_NE(MapPictureBackground(true), MapPictureBackground(false));
}

TEST(MapPicturesTest, AMapThatDoesNotExistIsAnErrorNamingIt) {
    try {
        DrawMapPicture("no-such-map", true);
        FAIL() << "drew a map that does not exist";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("no-such-map"), std::string::npos) << e.what();
    }
}

}  // namespace
