// A picture shown smaller than it is comes from a copy at the shown size once the size holds,
// averaged over the texels it stands for; a size that keeps changing, or a turned picture,
// is drawn from the picture itself.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "UiFixture.h"
#include "engine/render/Painter.h"
#include "engine/render/ScreenLayers.h"
#include "engine/render/Texture.h"

namespace {

using engine::Color;
using engine::Texture;

// Keeps the textures it is asked to draw and where.
class TexturePainter : public engine::Painter {
  public:
    struct Drawn {
        const Texture* texture;
        engine::Rect dest;
    };
    std::vector<Drawn> drawn;

    int width() const override { return 540; }
    int height() const override { return 960; }
    void Clear(Color) override {}
    void FillPath(const engine::Path&, const engine::Paint&) override {}
    void DrawTexture(const Texture& texture, const engine::Rect& dest, Color, const engine::Rect*,
                     float) override {
        drawn.push_back({&texture, dest});
    }
    void DrawText(std::string_view, const engine::Rect&, const engine::TextStyle&) override {}
    engine::Vector2 MeasureText(std::string_view, const engine::TextStyle&, float) override {
        return {};
    }
    void PushClip(const engine::Rect&) override {}
    void PopClip() override {}
    void PushOpacity(float) override {}
    void PopOpacity() override {}
};

// Left half opaque red, right half see-through; every other row of the red is blue.
engine::TexturePtr Picture() {
    std::vector<uint32_t> pixels(64 * 64, 0u);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 32; ++x) {
            pixels[static_cast<size_t>(y * 64 + x)] =
                Texture::Pack(y % 2 == 0 ? Color(1, 0, 0) : Color(0, 0, 1));
        }
    }
    return std::make_shared<Texture>(64, 64, std::move(pixels));
}

class ShownCopyTest : public testing_support::UiFixture {
  protected:
    ShownCopyTest() {
        image = Panel("Icon", Root(), {0.3f, 0.2f}, {32, 32});
        image->sprite = engine::Sprite::FromTexture("icon", picture);
    }
    // The texture the frame's drawing shows the image with.
    TexturePainter::Drawn Shown() {
        Step();
        TexturePainter painter;
        engine::ScreenLayers::DrawAll(painter);
        EXPECT_EQ(painter.drawn.size(), 1u);
        return painter.drawn.empty() ? TexturePainter::Drawn{} : painter.drawn.back();
    }

    engine::TexturePtr picture = Picture();
    engine::Image* image = nullptr;
};

TEST_F(ShownCopyTest, AHeldSizeIsDrawnFromACopyAveragedOverItsTexels) {
    EXPECT_EQ(Shown().texture, picture.get());
    EXPECT_EQ(Shown().texture, picture.get()) << "the size has not held yet";
    const TexturePainter::Drawn copy = Shown();
    ASSERT_NE(copy.texture, picture.get());
    EXPECT_EQ(copy.texture->width(), 32);
    EXPECT_EQ(copy.texture->height(), 32);
    EXPECT_EQ(copy.dest.x, std::round(copy.dest.x)) << "on whole pixels";
    EXPECT_EQ(copy.dest.width, 32.0f);
    // Two rows of red and blue make one purple pixel; the see-through half stays so.
    const Color left = Texture::Unpack(copy.texture->At(3, 5));
    EXPECT_NEAR(left.r, 0.5f, 0.01f);
    EXPECT_NEAR(left.b, 0.5f, 0.01f);
    EXPECT_NEAR(left.a, 1.0f, 0.01f);
    EXPECT_EQ(copy.texture->At(28, 5) >> 24, 0u);
    EXPECT_EQ(Shown().texture, copy.texture) << "made once";
}

TEST_F(ShownCopyTest, ASizeThatKeepsChangingOrATurnIsDrawnFromThePicture) {
    for (int i = 0; i < 6; ++i) {
        image->rectTransform()->SetSizeDelta({32.0f + static_cast<float>(i), 32.0f});
        EXPECT_EQ(Shown().texture, picture.get()) << i;
    }
    image->rectTransform()->SetSizeDelta({32, 32});
    image->transform().SetLocalEulerAngles({0, 0, 15});
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Shown().texture, picture.get()) << "turned " << i;
    }
}

}  // namespace
