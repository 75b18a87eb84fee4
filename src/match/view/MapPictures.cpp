#include "match/view/MapPictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <memory>
#include <numbers>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "engine/core/Bounds.h"
#include "engine/nav/Outline.h"
#include "engine/render/Colors.h"
#include "engine/render/Painter.h"
#include "engine/render/Scenery.h"
#include "match/map/MapData.h"

using engine::Color;
using engine::Vector2;
using engine::Vector3;

namespace {

// Room left around the arena, as a fraction of the picture's side.
constexpr float MARGIN = 0.06f;
// Rows of samples per pixel row; across a row the coverage is worked out exactly.
constexpr float SUBROWS = 4.0f;
// A wall's side shows below its top by this much of its height, and its shadow falls this far
// down and to the right, as in the match's light.
constexpr float WALL_SIDE_PER_HEIGHT = 0.18f;
constexpr float SHADOW_PER_HEIGHT = 0.3f;
constexpr Color SHADOW{0.0f, 0.0f, 0.0f, 0.28f};
constexpr float EDGE_WIDTH = 0.25f;  // world units
// A locked map keeps its shapes but loses its colours under a dark veil.
constexpr float LOCKED_SHADE = 0.55f;
constexpr Color LOCK{0.94f, 0.95f, 0.98f};
constexpr Color LOCK_SHADE{0.62f, 0.65f, 0.72f};
constexpr Color KEYHOLE{0.16f, 0.17f, 0.2f};
constexpr Color LOCK_DISC{0.05f, 0.06f, 0.1f, 0.55f};
constexpr int ARC_SEGMENTS = 24;

const engine::SceneryStyle STYLE;

// A square picture that convex shapes are filled into with smooth edges.
class Raster {
  public:
    explicit Raster(int size)
        : size_(size), pixels_(static_cast<size_t>(size * size), Color::clear()) {}

    // `points` (pixels, y down) run around a convex outline in either direction.
    void FillConvex(std::span<const Vector2> points, Color color) {
        if (points.size() < 3 || color.a <= 0.0f) {
            return;
        }
        Vector2 lo = points[0];
        Vector2 hi = points[0];
        for (const Vector2 p : points) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        const int firstRow = std::max(0, static_cast<int>(std::floor(lo.y)));
        const int lastRow = std::min(size_ - 1, static_cast<int>(std::ceil(hi.y)));
        // Only the columns the shape spans are looked at: a checker cell is a few pixels wide.
        const int firstColumn = std::max(0, static_cast<int>(std::floor(lo.x)));
        const int lastColumn = std::min(size_ - 1, static_cast<int>(std::ceil(hi.x)));
        if (firstRow > lastRow || firstColumn > lastColumn) {
            return;
        }
        coverage_.resize(static_cast<size_t>(size_));
        for (int row = firstRow; row <= lastRow; ++row) {
            std::fill(coverage_.begin() + firstColumn, coverage_.begin() + lastColumn + 1, 0.0f);
            bool any = false;
            for (float sub = 0.0f; sub < SUBROWS; sub += 1.0f) {
                const float y = static_cast<float>(row) + (sub + 0.5f) / SUBROWS;
                if (const auto span = SpanAt(points, y); span) {
                    AddSpan(span->x, span->y, 1.0f / SUBROWS);
                    any = true;
                }
            }
            if (any) {
                BlendRow(row, firstColumn, lastColumn, color);
            }
        }
    }

    // Every pixel with colour turned to its grey and darkened.
    void Grey() {
        for (Color& c : pixels_) {
            c = engine::Shade(engine::Greyed(c, 1.0f), LOCKED_SHADE);
        }
    }

    std::vector<uint32_t> Packed() const {
        std::vector<uint32_t> packed;
        packed.reserve(pixels_.size());
        for (const Color& c : pixels_) {
            packed.push_back(engine::Texture::Pack(c));
        }
        return packed;
    }

    engine::TexturePtr ToTexture() const {
        return std::make_shared<engine::Texture>(size_, size_, Packed());
    }

  private:
    // Where the line at height `y` crosses a convex outline: from x (first) to x (second).
    static std::optional<Vector2> SpanAt(std::span<const Vector2> points, float y) {
        float left = 0.0f;
        float right = 0.0f;
        bool found = false;
        for (size_t i = 0; i < points.size(); ++i) {
            const Vector2 a = points[i];
            const Vector2 b = points[(i + 1) % points.size()];
            if ((a.y <= y) == (b.y <= y)) {
                continue;
            }
            const float x = a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x);
            left = found ? std::min(left, x) : x;
            right = found ? std::max(right, x) : x;
            found = true;
        }
        if (!found || right <= left) {
            return std::nullopt;
        }
        return Vector2{left, right};
    }

    void AddSpan(float left, float right, float weight) {
        left = std::max(left, 0.0f);
        right = std::min(right, static_cast<float>(size_));
        if (right <= left) {
            return;
        }
        const int first = static_cast<int>(left);
        const int last = std::min(size_ - 1, static_cast<int>(right));
        for (int x = first; x <= last; ++x) {
            const float from = std::max(left, static_cast<float>(x));
            const float to = std::min(right, static_cast<float>(x + 1));
            if (to > from) {
                coverage_[static_cast<size_t>(x)] += (to - from) * weight;
            }
        }
    }

    void BlendRow(int row, int firstColumn, int lastColumn, Color color) {
        for (int x = firstColumn; x <= lastColumn; ++x) {
            const float k = std::min(1.0f, coverage_[static_cast<size_t>(x)]) * color.a;
            if (k <= 0.0f) {
                continue;
            }
            Color& below = pixels_[static_cast<size_t>(row * size_ + x)];
            // Straight (not premultiplied) alpha, over what is there.
            const float alpha = k + below.a * (1.0f - k);
            const auto mix = [&](float top, float under) {
                return (top * k + under * below.a * (1.0f - k)) / alpha;
            };
            below = {mix(color.r, below.r), mix(color.g, below.g), mix(color.b, below.b), alpha};
        }
    }

    int size_;
    std::vector<Color> pixels_;
    // How much of each pixel of the row being filled the shape covers.
    std::vector<float> coverage_;
};

// From the floor plane to the picture: the arena fitted in the middle, z up.
class Frame {
  public:
    Frame(const engine::Bounds& area, int size) {
        const float side = static_cast<float>(size) * (1.0f - 2.0f * MARGIN);
        const Vector3 extent = area.size();
        scale_ = side / std::max({extent.x, extent.z, 1e-3f});
        center_ = area.center;
        half_ = static_cast<float>(size) * 0.5f;
    }

    Vector2 At(Vector3 p) const {
        return {half_ + (p.x - center_.x) * scale_, half_ - (p.z - center_.z) * scale_};
    }
    float Units(float worldUnits) const { return worldUnits * scale_; }

  private:
    Vector3 center_;
    float scale_ = 1.0f;
    float half_ = 0.0f;
};

engine::Bounds ArenaArea(const MapData& map) {
    engine::Bounds area = map.FloorBounds();
    for (const MapWall& wall : map.walls) {
        for (const Vector3 corner : engine::BoxOutline(wall.center, wall.size, wall.yaw)) {
            area.Encapsulate({corner.x, 0.0f, corner.z});
        }
    }
    return area;
}

template <size_t N>
std::array<Vector2, N> ToPixels(const Frame& frame, const std::array<Vector3, N>& outline,
                                Vector2 shift = {}) {
    std::array<Vector2, N> pixels;
    for (size_t i = 0; i < N; ++i) {
        pixels[i] = frame.At(outline[i]) + shift;
    }
    return pixels;
}

// The checker cells of the floor that lie in `piece`: a cell is drawn where the piece covers
// its middle, clipped to the piece's box.
void FillChecker(Raster& raster, const Frame& frame, const std::vector<Vector3>& piece) {
    engine::Bounds box(piece.front(), Vector3::zero());
    for (const Vector3 p : piece) {
        box.Encapsulate(p);
    }
    const float cell = STYLE.checkerCell;
    const Vector3 lo = box.min();
    const Vector3 hi = box.max();
    for (float z = std::floor(lo.z / cell) * cell; z < hi.z; z += cell) {
        for (float x = std::floor(lo.x / cell) * cell; x < hi.x; x += cell) {
            const bool odd = static_cast<long>(std::lround((x + z) / cell)) % 2 != 0;
            const Vector3 middle{x + cell * 0.5f, 0.0f, z + cell * 0.5f};
            if (!odd || !engine::ConvexOutlineContains(piece, middle)) {
                continue;
            }
            const float x0 = std::max(x, lo.x);
            const float x1 = std::min(x + cell, hi.x);
            const float z0 = std::max(z, lo.z);
            const float z1 = std::min(z + cell, hi.z);
            const std::array<Vector3, 4> square{
                Vector3{x0, 0.0f, z0}, {x1, 0.0f, z0}, {x1, 0.0f, z1}, {x0, 0.0f, z1}};
            raster.FillConvex(ToPixels(frame, square), STYLE.floorChecker);
        }
    }
}

// A band of `width` pixels along the segment from `a` to `b`.
void FillBand(Raster& raster, Vector2 a, Vector2 b, float width, Color color) {
    const Vector2 along = b - a;
    const float length = along.magnitude();
    if (length <= 0.0f) {
        return;
    }
    const Vector2 side = Vector2{-along.y, along.x} * (width * 0.5f / length);
    const std::array<Vector2, 4> band{a + side, b + side, b - side, a - side};
    raster.FillConvex(band, color);
}

void DrawFloor(Raster& raster, const Frame& frame, const MapData& map) {
    for (const std::vector<Vector3>& piece : map.floor) {
        std::vector<Vector2> outline;
        for (const Vector3 p : piece) {
            outline.push_back(frame.At(p));
        }
        raster.FillConvex(outline, STYLE.floor);
        FillChecker(raster, frame, piece);
        for (size_t i = 0; i < outline.size(); ++i) {
            FillBand(raster, outline[i], outline[(i + 1) % outline.size()],
                     std::max(1.0f, frame.Units(EDGE_WIDTH)), STYLE.floorEdge);
        }
    }
}

void DrawWalls(Raster& raster, const Frame& frame, const MapData& map) {
    // Every shadow first, so no shadow falls over a wall's top.
    for (const MapWall& wall : map.walls) {
        const float lift = frame.Units(wall.size.y * SHADOW_PER_HEIGHT);
        raster.FillConvex(
            ToPixels(frame, engine::BoxOutline(wall.center, wall.size, wall.yaw), {lift, lift}),
            SHADOW);
    }
    const Color side = engine::Shade(STYLE.wall, 0.7f);
    for (const MapWall& wall : map.walls) {
        const auto outline = engine::BoxOutline(wall.center, wall.size, wall.yaw);
        const float drop = frame.Units(wall.size.y * WALL_SIDE_PER_HEIGHT);
        // The side: the top's outline swept down the screen by the wall's visible height.
        for (size_t i = 0; i < outline.size(); ++i) {
            const Vector2 a = frame.At(outline[i]);
            const Vector2 b = frame.At(outline[(i + 1) % outline.size()]);
            const std::array<Vector2, 4> face{a, b, b + Vector2{0.0f, drop},
                                              a + Vector2{0.0f, drop}};
            raster.FillConvex(face, side);
        }
        raster.FillConvex(ToPixels(frame, outline), STYLE.wall);
    }
}

// The points of an arc around `center` from `from` to `to` degrees (0 to the right, y down).
std::vector<Vector2> Arc(Vector2 center, float radius, float from, float to, int segments) {
    std::vector<Vector2> points;
    for (int i = 0; i <= segments; ++i) {
        const float degrees =
            from + (to - from) * static_cast<float>(i) / static_cast<float>(segments);
        const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
        points.push_back(center + Vector2{std::cos(radians), std::sin(radians)} * radius);
    }
    return points;
}

std::vector<Vector2> Disc(Vector2 center, float radius) {
    std::vector<Vector2> points = Arc(center, radius, 0.0f, 360.0f, ARC_SEGMENTS * 2);
    points.pop_back();
    return points;
}

// A rectangle with rounded corners of `radius`, as one convex outline.
std::vector<Vector2> RoundedBox(Vector2 min, Vector2 max, float radius) {
    std::vector<Vector2> points;
    const auto corner = [&](Vector2 center, float from) {
        const std::vector<Vector2> arc = Arc(center, radius, from, from + 90.0f, ARC_SEGMENTS / 4);
        points.insert(points.end(), arc.begin(), arc.end());
    };
    corner({max.x - radius, max.y - radius}, 0.0f);
    corner({min.x + radius, max.y - radius}, 90.0f);
    corner({min.x + radius, min.y + radius}, 180.0f);
    corner({max.x - radius, min.y + radius}, 270.0f);
    return points;
}

// A padlock in the middle of the picture, on a dark disc that keeps it readable over any map.
void DrawLock(Raster& raster, int size) {
    const float s = static_cast<float>(size);
    const Vector2 middle{s * 0.5f, s * 0.5f};
    raster.FillConvex(Disc(middle, s * 0.3f), LOCK_DISC);

    const float bodyWidth = s * 0.3f;
    const float bodyHeight = s * 0.22f;
    const Vector2 bodyMin{middle.x - bodyWidth * 0.5f, middle.y - bodyHeight * 0.25f};
    const Vector2 bodyMax{middle.x + bodyWidth * 0.5f, middle.y + bodyHeight * 0.75f};
    // The shackle: a half ring over the body with straight legs into it.
    const float outer = bodyWidth * 0.36f;
    const float thickness = bodyWidth * 0.13f;
    const float inner = outer - thickness;
    const Vector2 arcCenter{middle.x, bodyMin.y - bodyHeight * 0.18f};
    // Pieces of the ring, each reaching a little into the next so no seam shows between them.
    const float step = 180.0f / ARC_SEGMENTS;
    for (int i = 0; i < ARC_SEGMENTS; ++i) {
        const float from = 180.0f + step * static_cast<float>(i) - step * 0.25f;
        const std::vector<Vector2> outside = Arc(arcCenter, outer, from, from + step * 1.5f, 1);
        const std::vector<Vector2> inside = Arc(arcCenter, inner, from, from + step * 1.5f, 1);
        const std::array<Vector2, 4> piece{outside[0], outside[1], inside[1], inside[0]};
        raster.FillConvex(piece, LOCK_SHADE);
    }
    for (const float x : {arcCenter.x - outer, arcCenter.x + inner}) {
        const std::array<Vector2, 4> leg{
            Vector2{x, arcCenter.y}, Vector2{x + thickness, arcCenter.y},
            Vector2{x + thickness, bodyMin.y + 1.0f}, Vector2{x, bodyMin.y + 1.0f}};
        raster.FillConvex(leg, LOCK_SHADE);
    }
    raster.FillConvex(RoundedBox(bodyMin, bodyMax, bodyWidth * 0.12f), LOCK);
    // The keyhole: a round top over a narrowing slot.
    const Vector2 hole{middle.x, bodyMin.y + bodyHeight * 0.42f};
    const float holeRadius = bodyWidth * 0.08f;
    raster.FillConvex(Disc(hole, holeRadius), KEYHOLE);
    const std::array<Vector2, 4> slot{
        Vector2{hole.x - holeRadius * 0.45f, hole.y}, Vector2{hole.x + holeRadius * 0.45f, hole.y},
        Vector2{hole.x + holeRadius * 0.8f, hole.y + holeRadius * 2.6f},
        Vector2{hole.x - holeRadius * 0.8f, hole.y + holeRadius * 2.6f}};
    raster.FillConvex(slot, KEYHOLE);
}

// The map as the match camera sees it, in the arena's colours.
Raster DrawArena(const MapData& map, int size) {
    Raster raster(size);
    const Frame frame(ArenaArea(map), size);
    DrawFloor(raster, frame, map);
    DrawWalls(raster, frame, map);
    return raster;
}

// Turns an arena's picture into its locked look.
void Lock(Raster& raster, int size) {
    raster.Grey();
    DrawLock(raster, size);
}

MapData LoadForPicture(std::string_view mapName) {
    try {
        return MapData::LoadNamed(mapName);
    } catch (const std::exception& e) {
        throw std::runtime_error(fmt::format("no picture of map '{}': {}", mapName, e.what()));
    }
}

engine::SpritePtr Background(bool unlocked) {
    const Color card = unlocked ? Color(1.0f, 0.83f, 0.3f) : Color(0.3f, 0.32f, 0.38f);
    const Color rim = unlocked ? Color(1.0f, 0.95f, 0.7f) : Color(0.45f, 0.47f, 0.54f);
    return engine::Sprite::Drawn(
        unlocked ? "MapBackgroundOn" : "MapBackgroundOff",
        [card, rim](engine::Painter& painter, const engine::Rect& area, Color color) {
            const auto tinted = [&color](Color c) {
                return Color(c.r * color.r, c.g * color.g, c.b * color.b, c.a * color.a);
            };
            const float radius = std::min(area.width, area.height) * 0.12f;
            painter.FillRect(area, tinted(card), radius);
            painter.StrokeRect(area, tinted(rim), std::max(2.0f, area.width * 0.02f), radius);
        });
}

}  // namespace

engine::TexturePtr DrawMapPicture(const MapData& map, bool unlocked, int size) {
    Raster raster = DrawArena(map, size);
    if (!unlocked) {
        Lock(raster, size);
    }
    return raster.ToTexture();
}

engine::TexturePtr DrawMapPicture(std::string_view mapName, bool unlocked) {
    return DrawMapPicture(LoadForPicture(mapName), unlocked);
}

const std::vector<engine::SpritePtr>& MapPictures(bool unlocked) {
    // Index 1 the open look, 0 the locked one. The maps are read now, so a missing one is an
    // error here; each picture is drawn the first time a screen shows it. Every match builds
    // its end screen with all of them, and drawing them all was most of a headless match's
    // start.
    static std::array<std::vector<engine::SpritePtr>, 2> pictures;
    if (pictures[0].empty()) {
        std::array<std::vector<engine::SpritePtr>, 2> made;
        for (int map = 1; map <= MAP_PICTURE_COUNT; ++map) {
            const std::string name = std::to_string(map);
            auto data = std::make_shared<const MapData>(LoadForPicture(name));
            for (const bool open : {false, true}) {
                made[open ? 1 : 0].push_back(engine::Sprite::FromTexture(
                    fmt::format("Map{}{}", name, open ? "On" : "Off"),
                    engine::Texture::Deferred(MAP_PICTURE_SIZE, MAP_PICTURE_SIZE, [data, open] {
                        Raster raster = DrawArena(*data, MAP_PICTURE_SIZE);
                        if (!open) {
                            Lock(raster, MAP_PICTURE_SIZE);
                        }
                        return raster.Packed();
                    })));
            }
        }
        pictures = std::move(made);
    }
    return pictures[unlocked ? 1 : 0];
}

engine::SpritePtr MapPictureBackground(bool unlocked) {
    static const std::array<engine::SpritePtr, 2> backgrounds{Background(false), Background(true)};
    return backgrounds[unlocked ? 1 : 0];
}
