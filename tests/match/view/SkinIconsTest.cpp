// The shop's pictures: each skin's character and each hat drawn by the match's own view,
// one size for all, see-through around the figure, in the entry's colours, facing the viewer.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

#include "data/SkinCatalogue.h"
#include "engine/core/Input.h"
#include "match/character/CharacterTemplate.h"
#include "match/view/SkinIcons.h"
#include "platform/sdl/PaintedTexture.h"
#include "support/WorldFixture.h"

namespace {

using namespace engine;

constexpr int MIDDLE = SKIN_ICON_SIZE / 2;
// Turns lengths in body radii into pixels; SKIN_ICON_SPAN is the picture's width in radii.
constexpr float PIXELS_PER_RADIUS = static_cast<float>(SKIN_ICON_SIZE) / SKIN_ICON_SPAN;

Skin SkinOf(int id, Color primary, SkinPattern pattern = SkinPattern::Solid,
            Color secondary = Color::white()) {
    Skin skin;
    skin.id = id;
    skin.name = "Skin " + std::to_string(id);
    skin.look = {primary, secondary, pattern, HatShape::None};
    // The template is made last, from an entry whose colours and pattern are already set. `HatOf`
    // keeps the same order.
    skin.objectTemplate = CharacterTemplate(skin);
    return skin;
}

// Sets `skinType`, which `SkinOf` leaves at its default. Ids of skins and hats may overlap, as
// they do with id 4 in a test below.
Skin HatOf(int id, HatShape shape, Color primary, Color accent = Color::white()) {
    Skin hat;
    hat.id = id;
    hat.skinType = SkinType::Hat;
    hat.name = "Hat " + std::to_string(id);
    hat.look = {primary, accent, SkinPattern::Solid, shape};
    hat.objectTemplate = HatTemplate(hat);
    return hat;
}

// Allows four steps of an 8-bit channel, about 0.0157: 0.50 and 0.51 match, 0.50 and 0.52 don't.
// Alpha isn't compared, so a caller that needs it checks it separately, as `CountOf` does.
bool Near(Color a, Color b) {
    constexpr float TOLERANCE = 4.0f / 255.0f;
    return std::abs(a.r - b.r) <= TOLERANCE && std::abs(a.g - b.g) <= TOLERANCE &&
           std::abs(a.b - b.b) <= TOLERANCE;
}

Color At(const Texture& icon, int x, int y) {
    return Texture::Unpack(icon.At(x, y));
}

// Opaque pixels of `color` in the rows from `top` to `bottom` (excluded).
int CountOf(const Texture& icon, Color color, int top = 0, int bottom = SKIN_ICON_SIZE) {
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            const Color c = At(icon, x, y);
            // Edge pixels blended with the see-through surroundings have a lower alpha and aren't
            // counted: of the 8-bit values, 253 and above pass 0.99.
            count += c.a > 0.99f && Near(c, color) ? 1 : 0;
        }
    }
    return count;
}

class SkinIconsTest : public testing_support::WorldFixture {
  protected:
    SkinIconsTest() { Screen::SetSize(540, 960); }

    // Hands both catalogues over in one call. A caller that names no hats passes an empty list,
    // which drops the hats handed over before.
    static void Paint(const std::vector<Skin>& skins, const std::vector<Skin>& hats = {}) {
        PaintSkinIcons(skins, hats, PaintTexture);
    }
};

TEST_F(SkinIconsTest, EveryPictureIsOneSquareSizeAndSeeThroughAroundTheFigure) {
    const std::vector<Skin> skins{SkinOf(1, Color(0.9f, 0.3f, 0.2f))};
    const std::vector<Skin> hats{HatOf(0, HatShape::Cap, Color(0.2f, 0.4f, 0.9f)),
                                 HatOf(5, HatShape::Horns, Color(0.9f, 0.9f, 0.8f))};
    Paint(skins, hats);
    EXPECT_EQ(Screen::width(), 540) << "the screen is itself again";
    EXPECT_EQ(Screen::height(), 960);
    std::vector<TexturePtr> icons{SkinIcon(skins[0])};
    for (const Skin& hat : hats) {
        icons.push_back(SkinIcon(hat));
    }
    for (const TexturePtr& icon : icons) {
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->width(), SKIN_ICON_SIZE);
        EXPECT_EQ(icon->height(), SKIN_ICON_SIZE);
        for (const auto& [x, y] :
             {std::pair{0, 0}, std::pair{SKIN_ICON_SIZE - 1, 0}, std::pair{0, SKIN_ICON_SIZE - 1},
              std::pair{SKIN_ICON_SIZE - 1, SKIN_ICON_SIZE - 1}}) {
            // A pixel is packed with its alpha in the top byte, so the shift leaves 0 for a clear
            // pixel and 0xFF for a solid one.
            EXPECT_EQ(icon->At(x, y) >> 24, 0u) << "corner " << x << "," << y;
        }
        EXPECT_EQ(icon->At(MIDDLE, MIDDLE) >> 24, 0xFFu) << "the figure is solid";
    }
}

TEST_F(SkinIconsTest, ASkinsBodyShowsInItsPrimaryColourOnBothSidesOfTheHead) {
    // Three quarters of a radius out from the middle: past the head, short of the hands.
    const int side = static_cast<int>(0.7f * PIXELS_PER_RADIUS);
    for (const Color primary : {Color(0.91f, 0.27f, 0.23f), Color(0.2f, 0.7f, 0.3f),
                                Color(0.15f, 0.2f, 0.8f), Color(0.95f, 0.85f, 0.1f)}) {
        const Skin skin = SkinOf(1, primary);
        // The id is 1 in each round, so the loop also needs a new picture whenever the colour
        // changes under the same id.
        Paint({skin});
        const TexturePtr icon = SkinIcon(skin);
        ASSERT_NE(icon, nullptr);
        // Looking at both sides catches a body that is shifted or half hidden, which one point
        // could miss.
        for (const int x : {MIDDLE - side, MIDDLE + side}) {
            const Color seen = At(*icon, x, MIDDLE);
            EXPECT_TRUE(Near(seen, primary))
                << "at " << x << ": " << seen.r << "," << seen.g << "," << seen.b;
        }
    }
}

TEST_F(SkinIconsTest, ASkinFacesTheViewerWithItsEyesBelowTheMiddleOfItsHead) {
    const Skin skin = SkinOf(1, Color(0.2f, 0.5f, 0.8f));
    Paint({skin});
    const TexturePtr icon = SkinIcon(skin);
    ASSERT_NE(icon, nullptr);
    // The whites of the eyes are the only white in this skin.
    EXPECT_EQ(CountOf(*icon, Color::white(), 0, MIDDLE), 0);
    // Rows are counted downwards, so this is the lower half, where the eyes lie when the figure
    // faces the viewer. Asking for more than 20 pixels rules out a few stray light ones.
    EXPECT_GT(CountOf(*icon, Color::white(), MIDDLE, SKIN_ICON_SIZE), 20);
}

TEST_F(SkinIconsTest, EverySkinOfTheCatalogueHasAPictureOfItsOwn) {
    std::vector<Skin> skins = LoadSkinCatalogue("skins", SkinType::Skin);
    std::vector<Skin> hats = LoadSkinCatalogue("hats", SkinType::Hat);
    for (Skin& skin : skins) {
        // A skin whose template draws no character is refused, as the last test shows, so the
        // templates are set before `Paint`.
        skin.objectTemplate = CharacterTemplate(skin);
    }
    Paint(skins, hats);
    // Skins are compared with skins and hats with hats, not one kind with the other.
    for (const std::vector<Skin>* catalogue : {&skins, &hats}) {
        for (size_t i = 0; i < catalogue->size(); ++i) {
            const TexturePtr icon = SkinIcon((*catalogue)[i]);
            ASSERT_NE(icon, nullptr) << (*catalogue)[i].name;
            // Stopping before i visits each pair once: three entries give (1, 0), (2, 0) and (2,
            // 1).
            for (size_t j = 0; j < i; ++j) {
                EXPECT_NE(icon->pixels(), SkinIcon((*catalogue)[j])->pixels())
                    << (*catalogue)[i].name << " looks like " << (*catalogue)[j].name;
            }
        }
    }
}

TEST_F(SkinIconsTest, APatternAloneMakesAnotherPictureAndTheSameLookTheSame) {
    const Color red(0.9f, 0.25f, 0.2f);
    // Entries 1 and 3 differ in id and name but look alike. Entry 2 has the same red, with stripes
    // in the default second colour, white.
    const std::vector<Skin> skins{SkinOf(1, red), SkinOf(2, red, SkinPattern::Stripes),
                                  SkinOf(3, red)};
    Paint(skins);
    EXPECT_NE(SkinIcon(skins[0])->pixels(), SkinIcon(skins[1])->pixels());
    // Compares pixels and not pointers, since the two ids may have a texture each.
    EXPECT_EQ(SkinIcon(skins[0])->pixels(), SkinIcon(skins[2])->pixels());
}

TEST_F(SkinIconsTest, AHatShowsInItsOwnColour) {
    const struct {
        HatShape shape;
        Color color;
    } cases[] = {
        {HatShape::Cap, Color(0.85f, 0.23f, 0.19f)},
        {HatShape::Beanie, Color(0.29f, 0.44f, 0.65f)},
        {HatShape::Crown, Color(0.95f, 0.76f, 0.19f)},
        {HatShape::TopHat, Color(0.12f, 0.12f, 0.14f)},
        {HatShape::Horns, Color(0.6f, 0.2f, 0.6f)},
        {HatShape::Antenna, Color(0.2f, 0.75f, 0.35f)},
        {HatShape::Helmet, Color(0.5f, 0.55f, 0.6f)},
    };
    for (const auto& c : cases) {
        const Skin hat = HatOf(0, c.shape, c.color);
        // The list of skins is empty: a hat gets its picture without any skin being handed over.
        Paint({}, {hat});
        const TexturePtr icon = SkinIcon(hat);
        ASSERT_NE(icon, nullptr);
        // At least a fiftieth of the picture, 2 %, has to show the main colour, so a hat reduced
        // to an outline or mostly in its white accent fails.
        EXPECT_GT(CountOf(*icon, c.color), SKIN_ICON_SIZE * SKIN_ICON_SIZE / 50)
            << "shape " << static_cast<int>(c.shape);
    }
}

TEST_F(SkinIconsTest, PaintingAgainReplacesThePicturesAndAnUnpaintedEntryHasNone) {
    const Skin first = SkinOf(4, Color(0.9f, 0.3f, 0.2f));
    const Skin hat = HatOf(4, HatShape::Cap, Color(0.2f, 0.4f, 0.9f));
    Paint({first}, {hat});
    ASSERT_NE(SkinIcon(first), nullptr);
    EXPECT_NE(SkinIcon(first), SkinIcon(hat)) << "a skin and a hat of one id are two pictures";
    const Skin second = SkinOf(7, Color(0.3f, 0.8f, 0.3f));
    // This call lists one skin and no hats, so both earlier entries lose their pictures: a new
    // list replaces the old one whole instead of adding to it.
    Paint({second});
    EXPECT_EQ(SkinIcon(first), nullptr);
    EXPECT_EQ(SkinIcon(hat), nullptr);
    EXPECT_NE(SkinIcon(second), nullptr);
}

TEST_F(SkinIconsTest, AnEntryIsPaintedWhenFirstAskedForAndKeptWhileItLooksTheSame) {
    int painted = 0;
    // Paints as the other tests do and counts the calls, which tells a fresh painting from a kept
    // picture.
    const PicturePainter counting = [&painted](int width, int height,
                                               const std::function<void(Painter&)>& draw) {
        ++painted;
        return PaintTexture(width, height, draw);
    };
    const std::vector<Skin> skins{SkinOf(1, Color(0.9f, 0.3f, 0.2f)),
                                  SkinOf(2, Color(0.2f, 0.3f, 0.9f))};
    PaintSkinIcons(skins, {}, counting);
    EXPECT_EQ(painted, 0) << "nothing is painted before a tile asks";
    const TexturePtr first = SkinIcon(skins[0]);
    ASSERT_NE(first, nullptr);
    // The same pointer, not merely equal pixels: asking again hands out the texture already made.
    EXPECT_EQ(SkinIcon(skins[0]), first);
    EXPECT_EQ(painted, 1);

    // A new boot of the same run hands the same catalogue over: the picture stays.
    PaintSkinIcons(skins, {}, counting);
    // The entry is matched by its id and look, so handing over an equal list neither drops the
    // picture nor calls the painter again.
    EXPECT_EQ(SkinIcon(skins[0]), first);
    EXPECT_EQ(painted, 1);

    // The same id in another colour is another picture.
    const std::vector<Skin> recoloured{SkinOf(1, Color(0.2f, 0.8f, 0.3f)), skins[1]};
    PaintSkinIcons(recoloured, {}, counting);
    const TexturePtr second = SkinIcon(recoloured[0]);
    ASSERT_NE(second, nullptr);
    // `first` is read after its entry has received another picture, so a replaced texture has to
    // live as long as someone holds it.
    EXPECT_NE(second->pixels(), first->pixels());
    EXPECT_EQ(painted, 2);
}

TEST_F(SkinIconsTest, ASkinWhoseTemplateDrawsNoCharacterIsRefusedByName) {
    Skin bare;
    bare.id = 9;
    bare.name = "Bare";
    // The template's function leaves the object as it is, so there is no character on it to draw.
    bare.objectTemplate = {"Bare", [](GameObject&) {}};
    try {
        // No picture is asked for here: the refusal has to come when the list is handed over,
        // although painting itself waits for the first `SkinIcon`.
        Paint({bare});
        FAIL() << "painted a skin with nothing to draw";
    } catch (const std::invalid_argument& e) {
        // The quoted name tells which entry of a long catalogue is at fault.
        EXPECT_NE(std::string(e.what()).find("'Bare'"), std::string::npos) << e.what();
    }
}

}  // namespace
