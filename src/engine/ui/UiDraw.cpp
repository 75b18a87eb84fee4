// How the canvases look: every graphic draws itself through the renderer's Painter in screen
// pixels. Layout, hit tests and events never come here, so the toolkit works without it.

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Painter.h"
#include "engine/render/ScreenLayers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// All enabled canvases share one screen layer, because DrawAll draws every root canvas in one go.
// The layer handle means something only while the count is above zero.
int gEnabledCanvases = 0;
int gScreenLayer = 0;

// Where a graphic lands on screen: its rectangle before turning, and the turn (degrees,
// clockwise on screen, around the rectangle's centre).
struct ScreenPose {
    Rect rect;
    float degrees = 0.0f;
    float unitsToPixels = 1.0f;  // vertical scale, for text sizes and corner radii
};

// Splits the element's matrix into a size, a turn and a centre. The lengths of the transformed x
// and y axes are the two scales, and the centre is mapped by itself because turning about it
// leaves it in place. For a 100 by 40 element with (a, b, c, d) = (0, 2, -2, 0), both scales are
// 2, the size is 200 by 80 and the turn is 90 degrees.
ScreenPose PoseOf(const RectTransform& element) {
    const UiMatrix toScreen = element.LocalToScreen();
    const Rect local = element.rect();
    const Vector2 centre = toScreen.Apply(RectCenter(local));
    const float sx = std::hypot(toScreen.a, toScreen.b);
    const float sy = std::hypot(toScreen.c, toScreen.d);
    const Vector2 size{local.width * sx, local.height * sy};
    ScreenPose pose;
    pose.rect = {centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
    pose.degrees = std::atan2(toScreen.b, toScreen.a) * 180.0f / std::numbers::pi_v<float>;
    pose.unitsToPixels = sy;
    return pose;
}

// The small tolerance keeps rounding noise from the matrix from sending a straight element down
// the turned paths, which use neither rounded corners nor the shrunk copy.
bool Turned(const ScreenPose& pose) {
    return std::fabs(pose.degrees) > 0.01f;
}

// The corners of a turned rectangle, clockwise from its top-left.
std::vector<Vector2> Corners(const ScreenPose& pose) {
    const Vector2 c = RectCenter(pose.rect);
    const float radians = pose.degrees * std::numbers::pi_v<float> / 180.0f;
    const float cs = std::cos(radians);
    const float sn = std::sin(radians);
    const float hx = pose.rect.width * 0.5f;
    const float hy = pose.rect.height * 0.5f;
    std::vector<Vector2> out;
    for (const Vector2 p :
         {Vector2{-hx, -hy}, Vector2{hx, -hy}, Vector2{hx, hy}, Vector2{-hx, hy}}) {
        // With y running down, this rotation is clockwise for positive degrees. At 90 degrees the
        // offset (-hx, -hy) becomes (hy, -hx), so the top-left corner lands at the top right.
        out.push_back({c.x + p.x * cs - p.y * sn, c.y + p.x * sn + p.y * cs});
    }
    return out;
}

// The part of `area` a horizontal or vertical fill shows.
Rect FilledPart(const Image& image, const Rect& area) {
    const float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
    Rect part = area;
    if (image.fillMethod == Image::FillMethod::Horizontal) {
        part.width = area.width * fill;
        // Origin 1 fills from the right. An area at x = 10, 200 wide and a quarter full, shows 50
        // pixels starting at 10 + 200 - 50 = 160.
        if (image.fillOrigin == 1) {
            part.x = area.x + area.width - part.width;
        }
    } else {
        part.height = area.height * fill;
        if (image.fillOrigin != 1) {  // from the bottom, screen y runs down
            part.y = area.y + area.height - part.height;
        }
    }
    return part;
}

// The wedge a radial fill shows, as a polygon from the centre, on an ellipse that reaches
// `reach` times the half-size (beyond the corners for rectangles, which the clip cuts).
std::vector<Vector2> Wedge(const Image& image, const Rect& area, float reach) {
    const float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
    const Vector2 c = RectCenter(area);
    const Vector2 radii{area.width * 0.5f * reach, area.height * 0.5f * reach};
    // Screen angles (y down): 90 is the bottom, 0 the right, -90 the top, 180 the left.
    static constexpr float START[] = {90.0f, 0.0f, -90.0f, 180.0f};
    // The origin is clamped so that an out-of-range number cannot index past the table.
    const float start = START[std::clamp(image.fillOrigin, 0, 3)];
    // Angles grow clockwise on screen because y runs down, so the other direction needs a negative
    // sweep. A clockwise quarter from origin 0 runs from 90 to 180 degrees, from the bottom to the
    // left.
    const float sweep = 360.0f * fill * (image.fillClockwise ? 1.0f : -1.0f);
    // A full turn takes 64 segments and a quarter takes 16, so the arc stays equally smooth at any
    // fill. The minimum of 2 keeps a tiny wedge a proper polygon.
    const int steps = std::max(2, static_cast<int>(std::ceil(64.0f * fill)));
    std::vector<Vector2> points{c};
    for (int i = 0; i <= steps; ++i) {
        const float degrees = start + sweep * static_cast<float>(i) / static_cast<float>(steps);
        const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
        points.push_back({c.x + radii.x * std::cos(radians), c.y + radii.y * std::sin(radians)});
    }
    return points;
}

// `source` shrunk to width × height, each pixel the average of the texels it covers (their
// colours weighted by their opacity, so see-through texels do not darken the edges).
TexturePtr Shrunk(const Texture& source, int width, int height) {
    // Source texels per output pixel, often not whole. Shrinking 5 columns to 2 gives 2.5, so the
    // first pixel covers texels 0 and 1 and half of texel 2, and the second covers the rest. Both
    // target sizes must be at least 1, which DrawPicture checks.
    const float sx = static_cast<float>(source.width()) / static_cast<float>(width);
    const float sy = static_cast<float>(source.height()) / static_cast<float>(height);
    // How much of texel `t` of a row or column falls in the span [from, to).
    const auto overlap = [](int t, float from, float to) {
        return std::max(
            0.0f, std::min(to, static_cast<float>(t + 1)) - std::max(from, static_cast<float>(t)));
    };
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const float y0 = static_cast<float>(y) * sy;
        const float y1 = y0 + sy;
        for (int x = 0; x < width; ++x) {
            const float x0 = static_cast<float>(x) * sx;
            const float x1 = x0 + sx;
            float a = 0.0f;
            float r = 0.0f;
            float g = 0.0f;
            float b = 0.0f;
            // The last texel the span touches: a span ending at 2.5 ends in texel 2, and one
            // ending at exactly 2 ends in texel 1. The upper bound keeps a rounding error in y1
            // from reading past the last row.
            const int lastRow = std::min(source.height() - 1, static_cast<int>(std::ceil(y1)) - 1);
            const int lastColumn =
                std::min(source.width() - 1, static_cast<int>(std::ceil(x1)) - 1);
            for (int ty = static_cast<int>(y0); ty <= lastRow; ++ty) {
                const float wy = overlap(ty, y0, y1);
                for (int tx = static_cast<int>(x0); tx <= lastColumn; ++tx) {
                    const uint32_t texel = source.At(tx, ty);
                    // The top byte is the opacity, so each colour is summed in proportion to the
                    // area covered and to how opaque the texel is.
                    const float w = wy * overlap(tx, x0, x1) * static_cast<float>(texel >> 24);
                    a += w;
                    r += w * static_cast<float>((texel >> 16) & 0xFFu);
                    g += w * static_cast<float>((texel >> 8) & 0xFFu);
                    b += w * static_cast<float>(texel & 0xFFu);
                }
            }
            // Every covered texel is fully see-through. The pixel keeps its initial zero, and the
            // division by a below is avoided.
            if (a <= 0.0f) {
                continue;
            }
            const auto channel = [](float v) {
                return static_cast<uint32_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f);
            };
            // Opacity is averaged over the whole covered area, but colours are divided by the
            // summed weights. One opaque red texel and one clear texel merged into a pixel give
            // opacity 255 / 2, rounded to 128, with red still at 255.
            pixels[static_cast<size_t>(y * width + x)] = channel(a / (sx * sy)) << 24 |
                                                         channel(r / a) << 16 |
                                                         channel(g / a) << 8 | channel(b / a);
        }
    }
    return std::make_shared<Texture>(width, height, std::move(pixels));
}

void DrawPicture(Painter& painter, const TexturePtr& texture, const ScreenPose& pose, Color tint,
                 ShownCopy* shown) {
    const auto width = static_cast<int>(std::lround(pose.rect.width));
    const auto height = static_cast<int>(std::lround(pose.rect.height));
    // A copy is worth making only when the picture shrinks on at least one side and grows on
    // neither. The minimum of one pixel also protects the divisions in Shrunk.
    const bool smaller = width >= 1 && height >= 1 && width <= texture->width() &&
                         height <= texture->height() &&
                         (width < texture->width() || height < texture->height());
    if (shown == nullptr || Turned(pose) || !smaller) {
        painter.DrawTexture(*texture, pose.rect, tint, nullptr, pose.degrees);
        return;
    }
    // The copy is made on the third draw in a row with the same texture and size: the first
    // records them, the second marks them steady, the third calls Shrunk. A picture that changes
    // size on every draw is therefore never averaged texel by texel on the way, and until a copy
    // exists the full texture is drawn.
    const bool same = shown->source == texture && shown->width == width && shown->height == height;
    if (!same) {
        *shown = ShownCopy{texture, nullptr, width, height, false};
    } else if (!shown->copy && shown->steady) {
        shown->copy = Shrunk(*texture, width, height);
    }
    // Updated after the test above, so that test sees what the previous draw found.
    shown->steady = same;
    if (!shown->copy) {
        painter.DrawTexture(*texture, pose.rect, tint, nullptr, 0.0f);
        return;
    }
    // On whole pixels, so the copy goes on the screen as it is.
    const Rect at{std::round(pose.rect.x), std::round(pose.rect.y), static_cast<float>(width),
                  static_cast<float>(height)};
    painter.DrawTexture(*shown->copy, at, tint, nullptr, 0.0f);
}

// Kinds that can draw themselves return from the switch. Those that break out of it fall back to a
// plain rectangle: no sprite, a texture or custom sprite with nothing set, and a turned rounded
// rectangle, which is drawn as a four-cornered polygon.
void DrawShape(Painter& painter, const Sprite* sprite, const ScreenPose& pose, Color color,
               ShownCopy* shown = nullptr) {
    const Sprite::Kind kind = sprite != nullptr ? sprite->kind : Sprite::Kind::Rectangle;
    switch (kind) {
        case Sprite::Kind::Ellipse:
            painter.FillEllipse(RectCenter(pose.rect),
                                {pose.rect.width * 0.5f, pose.rect.height * 0.5f}, color,
                                pose.degrees);
            return;
        case Sprite::Kind::RoundedRectangle:
            if (!Turned(pose)) {
                // The sprite's radius is in canvas units, so it is scaled along with the
                // rectangle.
                painter.FillRect(pose.rect, color, sprite->cornerRadius * pose.unitsToPixels);
                return;
            }
            break;
        case Sprite::Kind::Texture:
            if (sprite->texture) {
                DrawPicture(painter, sprite->texture, pose, color, shown);
                return;
            }
            break;
        case Sprite::Kind::Custom:
            if (sprite->draw) {
                sprite->draw(painter, pose.rect, color);
                return;
            }
            break;
        case Sprite::Kind::Rectangle:
            break;
    }
    if (Turned(pose)) {
        const std::vector<Vector2> corners = Corners(pose);
        painter.FillPolygon(corners, color);
    } else {
        painter.FillRect(pose.rect, color);
    }
}

// The texture's proportions kept inside `area`, centred.
Rect Fitted(const Rect& area, const Texture& texture) {
    const float aspect = static_cast<float>(texture.width()) / static_cast<float>(texture.height());
    Rect out = area;
    // An area wider than the texture is limited by its height, any other by its width. A square
    // texture in a 200 by 100 area becomes 100 by 100, moved 50 to the right. The lower bound on
    // the height avoids dividing by zero for a flat area.
    if (area.width / std::max(area.height, 1e-3f) > aspect) {
        out.width = area.height * aspect;
        out.x = area.x + (area.width - out.width) * 0.5f;
    } else {
        out.height = area.width / aspect;
        out.y = area.y + (area.height - out.height) * 0.5f;
    }
    return out;
}

// A text field's caret: a bar as tall as a line, just after the line's last character (at
// the start of an empty line), in the text's colour.
void DrawCaret(Painter& painter, std::string_view text, const Rect& box, const TextStyle& style) {
    const float width = text.empty() ? 0.0f : painter.MeasureText(text, style).x;
    const float height = style.size * 1.15f;
    // At least two pixels, so the bar stays visible beside small text: size 20 would give 1.4,
    // while size 50 gives 3.5.
    const float thickness = std::max(2.0f, style.size * 0.07f);
    // A hair after the last letter; right-aligned text ends at the edge, so the bar goes
    // just inside it.
    float x = box.x + width + thickness * 0.5f;
    if (style.align == TextAlign::Center) {
        // Centred text ends half its width past the middle of the box: 100 wide in a box of 300,
        // it ends at 200.
        x = box.x + (box.width + width) * 0.5f + thickness * 0.5f;
    } else if (style.align == TextAlign::Right) {
        x = box.x + box.width - thickness;
    }
    float y = box.y + (box.height - height) * 0.5f;
    if (style.verticalAlign == TextVerticalAlign::Top) {
        y = box.y;
    } else if (style.verticalAlign == TextVerticalAlign::Bottom) {
        y = box.y + box.height - height;
    }
    painter.FillRect({x, y, thickness, height}, style.color);
}

}  // namespace

// --- canvas --------------------------------------------------------------------------------

void Canvas::OnEnable() {
    // Only the change from zero to one adds the layer; adding it for each canvas would draw the
    // whole interface several times over. OnDisable mirrors this, so the two calls must stay
    // paired.
    if (gEnabledCanvases++ == 0) {
        gScreenLayer = ScreenLayers::Add(UI_SCREEN_LAYER, [](Painter& p) { DrawAll(p); });
    }
}

void Canvas::OnDisable() {
    if (--gEnabledCanvases == 0) {
        ScreenLayers::Remove(gScreenLayer);
    }
}

void Canvas::DrawAll(Painter& painter) {
    // Layouts are settled first, because each graphic reads its rectangle while it draws.
    UpdateLayouts();
    for (Canvas* canvas : RootCanvases()) {
        VisitGraphics(*canvas->gameObject(), std::nullopt,
                      [&painter](Graphic& graphic, const std::optional<Rect>& clip) {
                          // A fully see-through graphic skips both its clip and its draw call.
                          if (graphic.DrawColor().a <= 0.0f) {
                              return;
                          }
                          // The clip is pushed and popped around each graphic, so it never carries
                          // over to the next one.
                          if (clip) {
                              painter.PushClip(*clip);
                          }
                          graphic.Draw(painter);
                          if (clip) {
                              painter.PopClip();
                          }
                      });
    }
}

// --- images --------------------------------------------------------------------------------

std::shared_ptr<Sprite> Sprite::Shape(std::string name, Kind kind, float cornerRadius) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = std::move(name);
    sprite->kind = kind;
    sprite->cornerRadius = cornerRadius;
    return sprite;
}

std::shared_ptr<Sprite> Sprite::Drawn(std::string name, DrawFunction draw) {
    // Shape sets the name and kind, and the drawing function is added afterwards. FromTexture
    // builds on it in the same way.
    auto sprite = Shape(std::move(name), Kind::Custom);
    sprite->draw = std::move(draw);
    return sprite;
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::string name, TexturePtr texture) {
    auto sprite = Shape(std::move(name), Kind::Texture);
    sprite->texture = std::move(texture);
    return sprite;
}

// A failed load is logged and gives nullptr rather than an exception. An Image holding a null
// sprite still draws, as a plain rectangle in its colour.
std::shared_ptr<Sprite> Sprite::LoadFile(const std::filesystem::path& path) {
    try {
        return FromTexture(path.stem().string(), Texture::Load(path));
    } catch (const std::exception& e) {
        Log::Error("Sprite cannot be loaded: {}", e.what());
        return nullptr;
    }
}

void Image::Draw(Painter& painter) const {
    const RectTransform* element = rectTransform();
    ScreenPose pose = PoseOf(*element);
    const Color c = DrawColor();
    const Sprite* shown = sprite.get();
    if (preserveAspect && shown != nullptr && shown->kind == Sprite::Kind::Texture &&
        shown->texture) {
        // Fitted before any filling, so a fill amount counts along the picture as shown and not
        // along the empty bands beside it.
        pose.rect = Fitted(pose.rect, *shown->texture);
    }
    // A filled image that is full takes the same path as a simple one. Only this path passes
    // shown_, so the shrunk copy is not used for partial fills.
    if (type == Type::Simple || fillAmount >= 1.0f) {
        DrawShape(painter, shown, pose, c, &shown_);
        return;
    }
    if (fillAmount <= 0.0f) {
        return;
    }
    if (fillMethod != FillMethod::Radial360) {
        // The shape keeps its full size and the clip hides the rest, so filling uncovers the
        // picture instead of squeezing it.
        painter.PushClip(FilledPart(*this, pose.rect));
        DrawShape(painter, shown, pose, c);
        painter.PopClip();
        return;
    }
    const Sprite::Kind kind = shown != nullptr ? shown->kind : Sprite::Kind::Rectangle;
    if (kind == Sprite::Kind::Texture || kind == Sprite::Kind::Custom) {
        DrawShape(painter, shown, pose, c);
        return;
    }
    if (kind == Sprite::Kind::Ellipse) {
        // At reach 1 the arc follows the ellipse's own outline, so no clip is needed.
        painter.FillPolygon(Wedge(*this, pose.rect, 1.0f), c);
        return;
    }
    painter.PushClip(pose.rect);
    // The corners lie at about 1.414 times the half-size, measured on the ellipse, so a reach of
    // 1.5 covers them and the clip trims the excess.
    painter.FillPolygon(Wedge(*this, pose.rect, 1.5f), c);
    painter.PopClip();
}

bool RawImage::LoadImage(std::span<const std::byte> encoded, std::string_view source) {
    try {
        // Assigned only once decoding has succeeded, so after a failure the previous texture stays
        // in place. LoadFile behaves the same way.
        texture = Texture::Decode(encoded);
        return true;
    } catch (const std::exception& e) {
        Log::Error("Image {} cannot be shown: {}", source, e.what());
        return false;
    }
}

bool RawImage::LoadFile(const std::filesystem::path& path) {
    try {
        texture = Texture::Load(path);
        return true;
    } catch (const std::exception& e) {
        Log::Error("Image cannot be shown: {}", e.what());
        return false;
    }
}

void RawImage::Draw(Painter& painter) const {
    const ScreenPose pose = PoseOf(*rectTransform());
    if (texture) {
        DrawPicture(painter, texture, pose, DrawColor(), &shown_);
    } else {
        // Without a texture, the rectangle is filled with the draw colour alone.
        DrawShape(painter, nullptr, pose, DrawColor());
    }
}

// --- text ----------------------------------------------------------------------------------

void Text::Draw(Painter& painter) const {
    // An empty field that is being typed into still has a caret to draw.
    if (text.empty() && !caret) {
        return;
    }
    const ScreenPose pose = PoseOf(*rectTransform());
    TextStyle style;
    // A font size of 32 on a canvas scaled by 1.5 is drawn at 48 pixels.
    style.size = fontSize * pose.unitsToPixels;
    style.color = DrawColor();
    style.bold = bold;
    style.wrap = wrap;
    static constexpr TextAlign ALIGN[] = {TextAlign::Left, TextAlign::Center, TextAlign::Right};
    static constexpr TextVerticalAlign VERTICAL[] = {
        TextVerticalAlign::Top, TextVerticalAlign::Middle, TextVerticalAlign::Bottom};
    // This relies on TextAnchor listing its rows from the top and each row from the left.
    // LowerCenter is 7, so 7 % 3 = 1 picks the centre and 7 / 3 = 2 picks the bottom; reordering
    // the enum would break both tables.
    style.align = ALIGN[static_cast<int>(alignment) % 3];
    style.verticalAlign = VERTICAL[static_cast<int>(alignment) / 3];
    if (!text.empty()) {
        painter.DrawText(text, pose.rect, style);
    }
    if (caret) {
        // Given the same box and style as the text, so the measured width and the alignment match
        // what was drawn.
        DrawCaret(painter, text, pose.rect, style);
    }
}

}  // namespace engine
