/*
 * Turns drawing calls into a list of commands and paints that list later, one band of rows at a
 * time on several threads. The drawing methods work out position, clip and opacity at once and
 * store them through Record, so later pushes and pops don't alter what is already recorded. Finish
 * hands the bands to the workers; for each band FirstVisible picks the starting command and Replay
 * paints the rest in recorded order. Textures are held by pointer, so they must stay alive and
 * unchanged until Finish.
 */
#include "platform/sdl/SdlPainter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <thread>

#include "engine/render/Colors.h"
#include "engine/render/Texture.h"
#include "platform/sdl/SdlText.h"

namespace engine {
namespace {

// Rows per band: small enough that the threads share the frame's busy parts evenly.
constexpr int BAND_ROWS = 64;

// Allows for float error in computed positions: 12.004 counts as whole, 12.3 does not.
bool NearlyWhole(float v) {
    return std::abs(v - std::round(v)) < 0.01f;
}

}  // namespace

// The core count can be reported as 0 when unknown, which gives -2 and is raised to 1. Four cores
// give 2 threads, sixteen give 4.
int SdlPainter::DefaultThreads() {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores - 2, 1, 4);
}

SdlPainter::SdlPainter(SDL_Surface* surface, int threads)
    : rasters_(static_cast<size_t>(std::max(1, threads))),
      workers_(std::make_unique<BandWorkers>(std::max(1, threads))) {
    // Nothing is recorded yet, so the Finish inside returns before it touches the unset target.
    SetSurface(surface);
}

void SdlPainter::SetSurface(SDL_Surface* surface) {
    // Pending commands carry clips made for the old surface, so they are painted into it before
    // the target changes.
    Finish();
    target_.pixels = static_cast<uint32_t*>(surface->pixels);
    target_.width = surface->w;
    target_.height = surface->h;
    // SDL's pitch is in bytes and may include padding; a pitch of 4352 is a stride of 1088 pixels,
    // even if the surface is 1080 wide.
    target_.stride = surface->pitch / static_cast<int>(sizeof(uint32_t));
    clips_.clear();
    opacities_.clear();
    opacity_ = 1.0f;
    ApplyClip();
}

// Intersects all pushed clips with the surface, from scratch each time, so a pop widens the clip
// again. Clips that don't meet give an empty one: left 300 and right 200 end with right at 300,
// never a negative width.
void SdlPainter::ApplyClip() {
    float l = 0.0f;
    float t = 0.0f;
    auto r = static_cast<float>(target_.width);
    auto b = static_cast<float>(target_.height);
    for (const Rect& c : clips_) {
        l = std::max(l, c.x);
        t = std::max(t, c.y);
        r = std::min(r, c.x + c.width);
        b = std::min(b, c.y + c.height);
    }
    target_.clipLeft = static_cast<int>(std::lround(l));
    target_.clipTop = static_cast<int>(std::lround(t));
    target_.clipRight = std::max(target_.clipLeft, static_cast<int>(std::lround(r)));
    target_.clipBottom = std::max(target_.clipTop, static_cast<int>(std::lround(b)));
}

SdlPainter::Command& SdlPainter::Record(Command::Kind kind) {
    // Slots from earlier frames are reused with their old path, paint and texture still in them,
    // so a caller must set every field its kind reads. The returned reference holds only until the
    // next Record, which may grow the vector.
    if (recorded_ == commands_.size()) {
        commands_.emplace_back();
    }
    Command& c = commands_[recorded_++];
    c.kind = kind;
    c.opacity = opacity_;
    c.clipLeft = target_.clipLeft;
    c.clipTop = target_.clipTop;
    c.clipRight = target_.clipRight;
    c.clipBottom = target_.clipBottom;
    c.top = target_.clipTop;
    c.bottom = target_.clipBottom;
    // An empty cover means the command hides nothing; SetCover and Clear widen it where they can
    // prove more.
    c.coverLeft = c.coverTop = c.coverRight = c.coverBottom = 0;
    return c;
}

void SdlPainter::SetCover(Command& c, const Path& path, const Paint& paint) const {
    if (paint.kind != Paint::Kind::Solid || paint.color.a < 1.0f || c.opacity < 1.0f ||
        path.contourCount() != 1) {
        return;
    }
    // A convex outline (a panel, square or rounded) hides everything between its left and
    // right sides in the rows where both sides stand upright at their farthest: there every
    // pixel is wholly covered, so it comes out the paint's colour whatever was below.
    const std::span<const Vector2> points = path.contour(0);
    const size_t n = points.size();
    // A triangle cannot have two upright sides, so it never covers whole rows.
    if (n < 4) {
        return;
    }
    float turning = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        const Vector2 a = points[i];
        const Vector2 b = points[(i + 1) % n];
        const Vector2 d = points[(i + 2) % n];
        // The sign of the cross product tells which way the outline turns at b. Straight runs give
        // 0 and are passed over; two opposite signs mean a dent.
        const float cross = (b.x - a.x) * (d.y - b.y) - (b.y - a.y) * (d.x - b.x);
        if (cross * turning < 0.0f) {
            return;  // not convex
        }
        if (cross != 0.0f) {
            turning = cross;
        }
    }
    constexpr float ON_SIDE = 1e-3f;
    const Rect box = path.Bounds();
    const float leftX = box.x;
    const float rightX = box.x + box.width;
    // Starts inside out, so the first point found on a side sets both ends. A panel 100 high with
    // corners of radius 20 has side points from 20 to 80, and those rows become its cover.
    float top = box.y + box.height;
    float bottom = box.y;
    float rightTop = top;
    float rightBottom = bottom;
    for (const Vector2 p : points) {
        if (p.x <= leftX + ON_SIDE) {
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        if (p.x >= rightX - ON_SIDE) {
            rightTop = std::min(rightTop, p.y);
            rightBottom = std::max(rightBottom, p.y);
        }
    }
    top = std::max(top, rightTop);
    bottom = std::min(bottom, rightBottom);
    // Rounds inwards, since a partly covered edge pixel still shows what is below: a left side at
    // 10.4 starts the cover at 11. The tolerance keeps 10.0004 at 10.
    c.coverLeft = std::max(c.clipLeft, static_cast<int>(std::ceil(leftX - ON_SIDE)));
    c.coverRight = std::min(c.clipRight, static_cast<int>(std::floor(rightX + ON_SIDE)));
    c.coverTop = std::max(c.clipTop, static_cast<int>(std::ceil(top - ON_SIDE)));
    c.coverBottom = std::min(c.clipBottom, static_cast<int>(std::floor(bottom + ON_SIDE)));
}

size_t SdlPainter::FirstVisible(int bandTop, int bandBottom) const {
    // Looks from the newest command back. One command must span the band alone; two half-width
    // panels side by side don't count. With no such command the band is painted from the first.
    for (size_t i = recorded_; i-- > 0;) {
        const Command& c = commands_[i];
        if (c.coverLeft <= 0 && c.coverRight >= target_.width && c.coverTop <= bandTop &&
            c.coverBottom >= bandBottom) {
            return i;
        }
    }
    return 0;
}

void SdlPainter::Clear(Color color) {
    // Clearing ignores the clip and opacity in force: the alpha is forced to 1 and the rows are
    // set to the full height.
    Command& c = Record(Command::Kind::Clear);
    c.tint = WithAlpha(color, 1.0f);
    c.top = 0;
    c.bottom = target_.height;
    c.coverRight = target_.width;
    c.coverBottom = target_.height;
}

void SdlPainter::FillPath(const Path& path, const Paint& paint) {
    if (opacity_ <= 0.0f || path.empty() || target_.clipRight <= target_.clipLeft) {
        return;
    }
    const Rect box = path.Bounds();
    // Rows round outwards to take in partly covered ones: a shape from 10.3 to 15.3 touches rows
    // 10 up to, but not including, 16.
    const int top = std::max(target_.clipTop, static_cast<int>(std::floor(box.y)));
    const int bottom =
        std::min(target_.clipBottom, static_cast<int>(std::ceil(box.y + box.height)));
    if (bottom <= top || box.x > static_cast<float>(target_.clipRight) ||
        box.x + box.width < static_cast<float>(target_.clipLeft)) {
        return;  // nothing of it inside the clip
    }
    Command& c = Record(Command::Kind::Fill);
    c.path = path;
    c.paint = paint;
    c.top = top;
    c.bottom = bottom;
    SetCover(c, path, paint);
}

void SdlPainter::DrawTexture(const Texture& texture, const Rect& dest, Color tint,
                             const Rect* source, float degrees) {
    if (opacity_ <= 0.0f || dest.width <= 0.0f || dest.height <= 0.0f) {
        return;
    }
    const Rect src = source != nullptr ? *source
                                       : Rect{0.0f, 0.0f, static_cast<float>(texture.width()),
                                              static_cast<float>(texture.height())};
    // An unturned, unscaled whole texture on whole pixels is copied pixel for pixel; anything else
    // goes through filtering below.
    if (source == nullptr && degrees == 0.0f && std::abs(dest.width - src.width) < 0.01f &&
        std::abs(dest.height - src.height) < 0.01f && NearlyWhole(dest.x) && NearlyWhole(dest.y)) {
        Command& c = Record(Command::Kind::Blit);
        c.texture = &texture;
        c.x = static_cast<int>(std::lround(dest.x));
        c.y = static_cast<int>(std::lround(dest.y));
        c.tint = tint;
        c.top = std::max(c.top, c.y);
        c.bottom = std::min(c.bottom, c.y + texture.height());
        return;
    }
    // With y pointing down, positive degrees turn the picture clockwise about the centre of dest.
    const float a = degrees * std::numbers::pi_v<float> / 180.0f;
    const float cs = std::cos(a);
    const float sn = std::sin(a);
    const Vector2 center{dest.x + dest.width * 0.5f, dest.y + dest.height * 0.5f};
    const auto corner = [&](float x, float y) {
        return Vector2{center.x + x * cs - y * sn, center.y + x * sn + y * cs};
    };
    const float hw = dest.width * 0.5f;
    const float hh = dest.height * 0.5f;
    const Vector2 corners[] = {corner(-hw, -hh), corner(hw, -hh), corner(hw, hh), corner(-hw, hh)};
    Command& c = Record(Command::Kind::Texture);
    c.path.Clear();
    c.path.AddPolygon(corners);
    // The mapping runs from screen to texture, so it holds the inverse rotation and the texels
    // passed per pixel: 64 texels drawn 128 wide give 0.5.
    const float sx = src.width / dest.width;
    const float sy = src.height / dest.height;
    c.mapping.texture = &texture;
    c.mapping.at = center;
    c.mapping.texelAt = {src.x + src.width * 0.5f, src.y + src.height * 0.5f};
    c.mapping.perScreenX = {cs * sx, -sn * sy};
    c.mapping.perScreenY = {sn * sx, cs * sy};
    c.mapping.source = src;
    c.mapping.tint = tint;
}

void SdlPainter::DrawText(std::string_view utf8, const Rect& box, const TextStyle& style) {
    const int px = SdlText::PixelSize(style.size);
    if (px == 0 || utf8.empty() || opacity_ <= 0.0f) {
        return;
    }
    // Text is laid out and rendered here, on the calling thread (SDL_ttf wants one thread);
    // what is recorded is the copying of the rendered lines.
    SdlText& text = SdlText::Get();
    const SdlText::Layout layout = text.Lay(utf8, px, style.bold, style.wrap ? box.width : 0.0f);
    float y = box.y;
    if (style.verticalAlign == TextVerticalAlign::Middle) {
        // Text taller than the box gets a negative offset and spills equally above and below.
        y += (box.height - layout.size.y) * 0.5f;
    } else if (style.verticalAlign == TextVerticalAlign::Bottom) {
        y += box.height - layout.size.y;
    }
    // A visible outline is at least one pixel, so a width of 0.3 becomes 1 and not 0.
    const int outline = style.outlineWidth > 0.0f && style.outlineColor.a > 0.0f
                            ? std::max(1, static_cast<int>(std::lround(style.outlineWidth)))
                            : 0;
    for (const SdlText::Line& line : layout.lines) {
        float x = box.x;
        if (style.align == TextAlign::Center) {
            x += (box.width - line.width) * 0.5f;
        } else if (style.align == TextAlign::Right) {
            x += box.width - line.width;
        }
        // Only the drawn position is rounded; y keeps its fraction, so rounding errors don't add
        // up over many lines.
        const int ix = static_cast<int>(std::lround(x));
        const int iy = static_cast<int>(std::lround(y));
        y += layout.lineHeight;
        const Texture* ink = outline > 0 ? text.RenderOutlined(line.text, px, style.bold, outline,
                                                               style.color, style.outlineColor)
                                         : text.Render(line.text, px, style.bold);
        // y has already moved on, so a line with nothing to draw still takes up its height.
        if (ink == nullptr) {
            continue;
        }
        Command& c = Record(Command::Kind::Blit);
        c.texture = ink;
        // The outlined picture has a border on each side, so it moves back by that much to keep
        // the letters in place. Its colours are already in it, hence the white tint; plain text
        // gets its colour from the tint.
        c.x = ix - outline;
        c.y = iy - outline;
        c.tint = outline > 0 ? Color::white() : style.color;
        c.top = std::max(c.top, c.y);
        c.bottom = std::min(c.bottom, c.y + ink->height());
    }
}

// Uses the same layout call as DrawText, so both break lines alike; a wrapWidth of 0 means no
// wrapping, as there.
Vector2 SdlPainter::MeasureText(std::string_view utf8, const TextStyle& style, float wrapWidth) {
    const int px = SdlText::PixelSize(style.size);
    return SdlText::Get().Lay(utf8, px, style.bold, wrapWidth).size;
}

void SdlPainter::PushClip(const Rect& rect) {
    clips_.push_back(rect);
    ApplyClip();
}

void SdlPainter::PopClip() {
    if (!clips_.empty()) {
        clips_.pop_back();
    }
    ApplyClip();
}

// Nested opacities multiply: 0.5 within 0.5 gives 0.25. The old value is saved instead of divided
// back out, which an opacity of 0 would make impossible.
void SdlPainter::PushOpacity(float opacity) {
    opacities_.push_back(opacity_);
    opacity_ *= std::clamp(opacity, 0.0f, 1.0f);
}

void SdlPainter::PopOpacity() {
    if (!opacities_.empty()) {
        opacity_ = opacities_.back();
        opacities_.pop_back();
    }
}

void SdlPainter::Replay(const Command& c, int bandTop, int bandBottom, Rasterizer& raster) const {
    if (c.bottom <= bandTop || c.top >= bandBottom) {
        return;
    }
    // A copy of the target cut down to this band's rows. Bands don't overlap, so threads write to
    // the surface without locks.
    PixelTarget band = target_;
    band.clipLeft = c.clipLeft;
    band.clipRight = c.clipRight;
    band.clipTop = std::max(c.clipTop, bandTop);
    band.clipBottom = std::min(c.clipBottom, bandBottom);
    switch (c.kind) {
        case Command::Kind::Clear: {
            const uint32_t argb = Texture::Pack(c.tint);
            for (int y = bandTop; y < bandBottom; ++y) {
                uint32_t* row = target_.pixels + static_cast<ptrdiff_t>(y) * target_.stride;
                std::fill(row, row + target_.width, argb);
            }
            break;
        }
        case Command::Kind::Fill:
            raster.Fill(band, c.path, c.paint, c.opacity);
            break;
        case Command::Kind::Texture:
            raster.FillTexture(band, c.path, c.mapping, c.opacity);
            break;
        case Command::Kind::Blit:
            Rasterizer::Blit(band, *c.texture, c.x, c.y, c.tint, c.opacity);
            break;
    }
}

void SdlPainter::Finish() {
    if (recorded_ == 0) {
        return;
    }
    // Rounds up so that leftover rows get a band: 1000 rows make 16 bands, the last with 40 rows.
    const int bands = (target_.height + BAND_ROWS - 1) / BAND_ROWS;
    workers_->Run(bands, [this](int band, int thread) {
        const int top = band * BAND_ROWS;
        const int bottom = std::min(target_.height, top + BAND_ROWS);
        // A rasterizer is picked by thread, not by band, so no two threads work with the same one
        // at once.
        Rasterizer& raster = rasters_[static_cast<size_t>(thread)];
        for (size_t i = FirstVisible(top, bottom); i < recorded_; ++i) {
            Replay(commands_[i], top, bottom, raster);
        }
    });
    // The slots may be overwritten from here on, so this has to come after the bands are painted.
    recorded_ = 0;
}

}  // namespace engine
