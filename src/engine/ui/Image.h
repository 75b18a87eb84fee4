#pragma once
// Pictures on a canvas. An Image shows a sprite: a shape our own code draws in the image's
// colour (a plain, rounded or round patch, or any drawing of its own) or a texture from a
// file; without a sprite it is a plain patch of colour. A filled image shows only part of
// itself, growing from one side (horizontal, vertical) or around its centre like a clock
// hand (radial), by `fillAmount` from 0 to 1; a radial fill cuts shapes only, a texture in
// one is drawn whole. A RawImage shows a texture as it is (a picture decoded at run time).
//
// Image files are decoded by the decoder the platform installs (engine/render/Texture.h);
// loading here logs an error naming the file and the reason when that fails.

#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace engine {

struct Sprite {
    enum class Kind { Rectangle, RoundedRectangle, Ellipse, Texture, Custom };
    // A drawing of its own into `area` (screen pixels) in `color`.
    using DrawFunction = std::function<void(Painter& painter, const Rect& area, Color color)>;

    std::string name;
    Kind kind = Kind::Rectangle;
    float cornerRadius = 0.0f;  // canvas units, for rounded rectangles
    TexturePtr texture;
    DrawFunction draw;

    static std::shared_ptr<Sprite> Shape(std::string name, Kind kind, float cornerRadius = 0.0f);
    static std::shared_ptr<Sprite> Drawn(std::string name, DrawFunction draw);
    static std::shared_ptr<Sprite> FromTexture(std::string name, TexturePtr texture);
    // None (logged) when the file cannot be read or decoded.
    static std::shared_ptr<Sprite> LoadFile(const std::filesystem::path& path);
};

using SpritePtr = std::shared_ptr<Sprite>;

// A picture shown upright and smaller than it is (a shop icon on its tile) is drawn from a
// copy at the shown size, made once that size has held for two frames in a row: filtering it
// down every frame costs several times a plain copy, and the copy, averaged over every texel
// it stands for, looks smoother too. A size that keeps changing (a breathing button) is drawn
// straight from the picture.
struct ShownCopy {
    TexturePtr source;
    TexturePtr copy;
    int width = 0;
    int height = 0;
    bool steady = false;  // the last frame asked for the same size
};

class Image : public Graphic {
  public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    SpritePtr sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1.0f;
    // Horizontal: 0 fills from the left, 1 from the right; vertical: 0 from the bottom, 1 from
    // the top; radial: the hand starts at 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;
    // Keeps a texture's proportions inside the rectangle.
    bool preserveAspect = false;

    void Draw(Painter& painter) const override;

  private:
    mutable ShownCopy shown_;
};

class RawImage : public Graphic {
  public:
    TexturePtr texture;

    // Decodes an image and shows it; false (logged, the old picture stays) when it cannot.
    bool LoadImage(std::span<const std::byte> encoded, std::string_view source);
    bool LoadFile(const std::filesystem::path& path);

    void Draw(Painter& painter) const override;

  private:
    mutable ShownCopy shown_;
};

}  // namespace engine
