/*
 * Turns paths and textures into blended pixels. Fill and FillTexture pick a shade object and pass
 * it to Scan, which cuts the path into edges, lets Accumulate add their signed areas to a row of
 * cells, and calls the shade's Run for each stretch of constant coverage. Blit skips all this and
 * copies texels directly. The edge and cell vectors are scratch space kept between calls, so two
 * fills must not share one Rasterizer at the same time. Scan relies on finding cells and touched
 * bits all zero, and zeroes them again as it reads each row.
 */
#include "platform/sdl/Raster.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "engine/render/Texture.h"

namespace engine {
namespace {

// Rounding can leave a tiny remainder in the running sum after a shape has closed, say 1e-7. This
// threshold keeps such a remainder from being shaded as a run up to the clip's edge.
constexpr float MIN_COVERAGE = 1.0f / 256.0f;

// Clamping comes before the cast because converting a negative float to unsigned is undefined.
// Adding a half rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
uint32_t Byte(float v) {
    return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// The top byte stays zero: alpha travels separately, and BlendPixel sets the top byte of what it
// writes.
uint32_t Rgb(Color c) {
    return Byte(c.r) << 16 | Byte(c.g) << 8 | Byte(c.b);
}

// The stride counts pixels, not bytes, and the product is widened first so that a large buffer
// does not overflow an int.
uint32_t* Row(const PixelTarget& t, int y) {
    return t.pixels + static_cast<ptrdiff_t>(y) * t.stride;
}

// One colour everywhere: spans of full coverage are plain fills.
struct SolidShade {
    const PixelTarget& target;
    uint32_t rgb;
    float alpha;  // 0..255

    // Shades the half-open span x0 to x1. Nothing is checked against the target here: Scan has
    // already cut the span to the clip.
    void Run(int x0, int x1, int y, float coverage) const {
        // At half opacity alpha is 127.5, so a half covered pixel gets 63.75 + 0.5, cut to 64.
        const auto a = static_cast<uint32_t>(alpha * coverage + 0.5f);
        if (a == 0) {
            return;
        }
        uint32_t* row = Row(target, y);
        if (a >= 255) {
            std::fill(row + x0, row + x1, 0xFF000000u | rgb);
            return;
        }
        for (int x = x0; x < x1; ++x) {
            row[x] = BlendPixel(row[x], rgb, a);
        }
    }
};

// A colour that changes along a line or away from a centre, looked up in a table made once
// per fill. Radial gradients index the table by the squared distance, which saves a square
// root per pixel, and step it along the row by differences.
struct GradientShade {
    static constexpr int STEPS = 64;

    const PixelTarget& target;
    bool radial;
    Vector2 from;
    Vector2 step;  // linear: t per pixel along x and along y
    // Zero for an empty radius, which keeps k at 0 and gives the whole path the first table entry.
    float inverseRadius2 = 0.0f;
    std::array<uint32_t, STEPS> rgb{};
    std::array<uint32_t, STEPS> alpha{};  // 0..255, opacity included

    // Opacity goes into the table here, so Run has only coverage left to multiply in.
    GradientShade(const PixelTarget& t, const Paint& paint, float opacity)
        : target(t), radial(paint.kind == Paint::Kind::Radial), from(paint.from) {
        if (radial) {
            inverseRadius2 = paint.radius > 0.0f ? 1.0f / (paint.radius * paint.radius) : 0.0f;
        } else {
            const Vector2 d = paint.to - paint.from;
            const float length2 = d.x * d.x + d.y * d.y;
            // Dividing by the squared length makes t run from 0 to 1 between the two points: from
            // (0,0) to (100,0) the step is (0.01, 0), and 50 pixels along t is 0.5. Coinciding
            // points give a zero step and so the first colour everywhere.
            step = length2 > 0.0f ? Vector2(d.x / length2, d.y / length2) : Vector2();
        }
        // Up to `start` the first colour holds, and the change is squeezed into the rest: with
        // 0.5, a point at 0.75 is halfway between the colours. The cap below 1 keeps the divisor 1
        // - start above zero.
        const float start = std::clamp(paint.start, 0.0f, 0.999f);
        for (int i = 0; i < STEPS; ++i) {
            const float k = static_cast<float>(i) / static_cast<float>(STEPS - 1);
            // A radial entry stands for a squared distance, so the root gives the real one: entry
            // 16 has k = 0.254 and lies at about half the radius.
            const float along = radial ? std::sqrt(k) : k;
            const float u = std::clamp((along - start) / (1.0f - start), 0.0f, 1.0f);
            const Color c{paint.color.r + (paint.color2.r - paint.color.r) * u,
                          paint.color.g + (paint.color2.g - paint.color.g) * u,
                          paint.color.b + (paint.color2.b - paint.color.b) * u,
                          paint.color.a + (paint.color2.a - paint.color.a) * u};
            rgb[static_cast<size_t>(i)] = Rgb(c);
            alpha[static_cast<size_t>(i)] = Byte(c.a * opacity);
        }
    }

    void Run(int x0, int x1, int y, float coverage) const {
        uint32_t* row = Row(target, y);
        // The scale is 256 rather than 255 so that full coverage survives the shift below
        // unchanged: 255 * 256 >> 8 is 255.
        const auto weight = static_cast<uint32_t>(std::min(1.0f, coverage) * 256.0f);
        // Distances are taken from pixel centres, hence the half.
        const float dy = static_cast<float>(y) + 0.5f - from.y;
        const float dx0 = static_cast<float>(x0) + 0.5f - from.x;
        constexpr auto LAST = static_cast<float>(STEPS - 1);
        // k and its step along the row: linear in x, or for radial quadratic, by differences.
        float k;
        float dk;
        float ddk;
        if (radial) {
            // Moving one pixel right adds 2 * dx + 1 to the squared distance, and that increment
            // itself grows by 2. From dx = 3 the squares go 9, 16, 25, by steps of 7 and 9.
            k = (dx0 * dx0 + dy * dy) * inverseRadius2;
            dk = (2.0f * dx0 + 1.0f) * inverseRadius2;
            ddk = 2.0f * inverseRadius2;
        } else {
            k = dx0 * step.x + dy * step.y;
            dk = step.x;
            ddk = 0.0f;
        }
        for (int x = x0; x < x1; ++x) {
            // Through a signed index: a float made unsigned takes a detour on x86.
            const auto i = static_cast<int>(std::clamp(k, 0.0f, 1.0f) * LAST + 0.5f);
            const uint32_t a = (alpha[static_cast<size_t>(i)] * weight) >> 8;
            if (a > 0) {
                row[x] = BlendPixel(row[x], rgb[static_cast<size_t>(i)], a);
            }
            k += dk;
            dk += ddk;
        }
    }
};

// A texture, filtered between its four nearest texels (in premultiplied form, so transparent
// texels do not darken the edges).
struct TextureShade {
    const PixelTarget& target;
    const TextureMapping& map;
    float opacity;

    void Run(int x0, int x1, int y, float coverage) const {
        const Texture& tex = *map.texture;
        const float minU = map.source.x;
        const float minV = map.source.y;
        // The last texel's index, not the source's far edge: a source 16 wide from 0 allows 0 to
        // 15. FillTexture refuses sources under one texel, which keeps the lower bound from
        // passing the upper one, as std::clamp demands.
        const float maxU = map.source.x + map.source.width - 1.0f;
        const float maxV = map.source.y + map.source.height - 1.0f;
        const float weight = coverage * opacity * map.tint.a;
        uint32_t* row = Row(target, y);
        const float py = static_cast<float>(y) + 0.5f - map.at.y;
        for (int x = x0; x < x1; ++x) {
            const float px = static_cast<float>(x) + 0.5f - map.at.x;
            // The half taken off moves from texel edges to texel centres: position 2.5, the middle
            // of texel 2, becomes 2.0 and reads that texel alone. Positions beyond the source are
            // held at its border texels, so the path decides where the picture ends.
            const float u = std::clamp(
                map.texelAt.x + px * map.perScreenX.x + py * map.perScreenY.x - 0.5f, minU, maxU);
            const float v = std::clamp(
                map.texelAt.y + px * map.perScreenX.y + py * map.perScreenY.y - 0.5f, minV, maxV);
            const int iu = static_cast<int>(u);
            const int iv = static_cast<int>(v);
            const float fu = u - static_cast<float>(iu);
            const float fv = v - static_cast<float>(iv);
            // At the last column or row the neighbour is the texel itself, so nothing past the
            // source is read.
            const int iu1 = std::min(iu + 1, static_cast<int>(maxU));
            const int iv1 = std::min(iv + 1, static_cast<int>(maxV));
            float r = 0.0f;
            float g = 0.0f;
            float b = 0.0f;
            float a = 0.0f;
            // Colours are summed weighted by alpha and divided by the total alpha afterwards.
            // Halfway between opaque red and a clear texel, a is 127.5 and r / a is still 255:
            // full red at half strength.
            const auto add = [&](uint32_t texel, float w) {
                const float ta = static_cast<float>(texel >> 24) * w;
                r += static_cast<float>((texel >> 16) & 0xFFu) * ta;
                g += static_cast<float>((texel >> 8) & 0xFFu) * ta;
                b += static_cast<float>(texel & 0xFFu) * ta;
                a += ta;
            };
            add(tex.At(iu, iv), (1.0f - fu) * (1.0f - fv));
            add(tex.At(iu1, iv), fu * (1.0f - fv));
            add(tex.At(iu, iv1), (1.0f - fu) * fv);
            add(tex.At(iu1, iv1), fu * fv);
            // Four clear texels leave no colour to recover, and the division by a below would be
            // by zero.
            if (a <= 0.0f) {
                continue;
            }
            const auto alpha = static_cast<uint32_t>(std::min(255.0f, a * weight + 0.5f));
            if (alpha == 0) {
                continue;
            }
            const uint32_t rgb = Byte(r / a / 255.0f * map.tint.r) << 16 |
                                 Byte(g / a / 255.0f * map.tint.g) << 8 |
                                 Byte(b / a / 255.0f * map.tint.b);
            row[x] = BlendPixel(row[x], rgb, alpha);
        }
    }
};

}  // namespace

namespace {

// Adds what one piece of an edge inside a row sweeps to the row's cells: for each pixel the
// edge crosses, its area right of the edge to that pixel and its full height to the next
// (the running sum then carries it on). Cells written are marked in `touched`.
inline void Accumulate(float* cells, uint64_t* touched, float xa, float xb, float dy, int left,
                       int width) {
    float a = xa - static_cast<float>(left);
    float b = xb - static_cast<float>(left);
    // The ends may be swapped freely: only the area between them counts, and the winding's sign is
    // carried by dy.
    if (a > b) {
        std::swap(a, b);
    }
    const auto mark = [touched](int cell) {
        touched[static_cast<size_t>(cell) >> 6] |= uint64_t{1} << (cell & 63);
    };
    // Splits a piece's height between its column and the next by its mean x, which gives the exact
    // area for a straight piece. A full-height edge at 2.25 puts 0.75 in cell 2 and 0.25 in cell
    // 3, so the running sum reads 0.75, then 1.
    const auto deposit = [cells, &mark](int column, float mid, float amount) {
        const float frac = mid - static_cast<float>(column);
        cells[column] += amount * (1.0f - frac);
        cells[column + 1] += amount * frac;
        mark(column);
        mark(column + 1);
    };
    if (b <= 0.0f) {
        // Entirely left of the clip: every pixel of the row in the clip is right of it.
        cells[0] += dy;
        mark(0);
        return;
    }
    const auto w = static_cast<float>(width);
    // An edge right of the clip covers nothing inside it, so it leaves no trace.
    if (a >= w) {
        return;
    }
    // Mostly an edge stays within one pixel of a row: no need to cut it up.
    if (a >= 0.0f && b < w && static_cast<int>(a) == static_cast<int>(b)) {
        deposit(static_cast<int>(a), (a + b) * 0.5f, dy);
        return;
    }
    const float length = b - a;
    // An almost upright edge can still straddle a pixel border. Treating it as upright avoids
    // dividing by a length near zero.
    if (length < 1e-6f) {
        deposit(static_cast<int>(a), a, dy);
        return;
    }
    const float perUnit = dy / length;
    float start = a;
    // The part left of the clip counts in full for every pixel: from -2 to 2 with dy 1, half the
    // height goes into cell 0 and the rest is spread as usual.
    if (start < 0.0f) {
        cells[0] += (0.0f - start) * perUnit;
        mark(0);
        start = 0.0f;
    }
    // One piece per column crossed, each with its share of the height: from 0.5 to 2.5 with dy 1
    // the pieces carry 0.25, 0.5 and 0.25. What lies past the clip's right edge is dropped.
    while (start < b) {
        const auto column = static_cast<int>(start);
        if (column >= width) {
            break;
        }
        const float end = std::min(b, static_cast<float>(column + 1));
        deposit(column, (start + end) * 0.5f, (end - start) * perUnit);
        start = end;
    }
}

}  // namespace

// Finds the path's coverage within the clip and hands it to the shade row by row, from top to
// bottom and left to right. An empty intersection draws nothing.
template <class Shade>
void Rasterizer::Scan(const PixelTarget& target, const Path& path, Shade& shade) {
    const Rect box = path.Bounds();
    const int left = std::max(target.clipLeft, static_cast<int>(std::floor(box.x)));
    const int right =
        std::min(target.clipRight, static_cast<int>(std::ceil(box.x + box.width)) + 1);
    const int top = std::max(target.clipTop, static_cast<int>(std::floor(box.y)));
    const int bottom = std::min(target.clipBottom, static_cast<int>(std::ceil(box.y + box.height)));
    const int width = right - left;
    if (width <= 0 || bottom <= top) {
        return;
    }

    edges_.clear();
    for (int c = 0; c < path.contourCount(); ++c) {
        const auto points = path.contour(c);
        // Fewer than three points enclose no area.
        if (points.size() < 3) {
            continue;
        }
        for (size_t i = 0; i < points.size(); ++i) {
            const Vector2 p = points[i];
            // The modulo joins the last point to the first, so contours are filled as closed
            // whether or not they repeat their first point.
            const Vector2 q = points[(i + 1) % points.size()];
            // A level edge sweeps no height, and it would make the slope below divide by zero.
            if (p.y == q.y) {
                continue;
            }
            if (p.y < q.y) {
                edges_.push_back({p.x, p.y, q.x, q.y, 1.0f});
            } else {
                edges_.push_back({q.x, q.y, p.x, p.y, -1.0f});
            }
        }
    }
    // Sorted by their upper ends, edges can enter the active list through one advancing index. The
    // list holds pointers into edges_, so nothing may be added to or moved in edges_ from here on.
    std::sort(edges_.begin(), edges_.end(),
              [](const Edge& e, const Edge& f) { return e.y0 < f.y0; });
    // Cells are left at zero after every row, so they only ever need to grow.
    if (cells_.size() < static_cast<size_t>(width) + 2) {
        cells_.resize(static_cast<size_t>(width) + 2, 0.0f);
        touched_.resize(cells_.size() / 64 + 1, 0);
    }
    active_.clear();
    size_t nextEdge = 0;

    for (int y = top; y < bottom; ++y) {
        const auto rowTop = static_cast<float>(y);
        const float rowBottom = rowTop + 1.0f;
        while (nextEdge < edges_.size() && edges_[nextEdge].y0 < rowBottom) {
            active_.push_back(&edges_[nextEdge++]);
        }
        // Edges that ended above this row go, including those wholly above the clip, which the
        // first row lets in.
        std::erase_if(active_, [rowTop](const Edge* e) { return e->y1 <= rowTop; });
        if (active_.empty()) {
            // With edges still to come this is just a gap between contours; with none left the
            // shape is finished.
            if (nextEdge >= edges_.size()) {
                break;
            }
            continue;
        }
        for (const Edge* e : active_) {
            const float ya = std::max(e->y0, rowTop);
            const float yb = std::min(e->y1, rowBottom);
            if (yb <= ya) {
                continue;
            }
            // Each row works from the edge's upper end instead of stepping from the row before, so
            // rounding errors do not build up down a long edge.
            const float slope = (e->x1 - e->x0) / (e->y1 - e->y0);
            const float xa = e->x0 + (ya - e->y0) * slope;
            const float xb = e->x0 + (yb - e->y0) * slope;
            Accumulate(cells_.data(), touched_.data(), xa, xb, (yb - ya) * e->direction, left,
                       width);
        }
        // Sum along the row at the touched cells only, found in order through the bit set:
        // between two of them the coverage holds, so the row is shaded in runs.
        float sum = 0.0f;
        int x = -1;
        // Gives the first touched cell after `after`, or -1. The shift masks off the cells already
        // passed: after cell 69 the search starts in word 1 at bit 6.
        const auto nextTouched = [this, words = touched_.size()](int after) {
            size_t word = static_cast<size_t>(after + 1) >> 6;
            if (word >= words) {
                return -1;
            }
            uint64_t bits = touched_[word] & (~uint64_t{0} << ((after + 1) & 63));
            while (bits == 0) {
                if (++word >= words) {
                    return -1;
                }
                bits = touched_[word];
            }
            return static_cast<int>(word * 64) + std::countr_zero(bits);
        };
        int next = nextTouched(-1);
        while (next >= 0) {
            x = next;
            // Cell and bit are cleared as they are read, even for cells beyond the width, which is
            // why the width test comes only afterwards. A leftover would show up in a later row or
            // fill.
            touched_[static_cast<size_t>(x) >> 6] &= ~(uint64_t{1} << (x & 63));
            sum += cells_[static_cast<size_t>(x)];
            cells_[static_cast<size_t>(x)] = 0.0f;
            next = nextTouched(x);
            if (x >= width) {
                continue;
            }
            // Past the last touched cell the shape goes on to the clip's right edge (a shape
            // cut by the clip), or the sum is back to nothing.
            const int end = next >= 0 ? std::min(next, width) : width;
            // The sign only tells which way the contour winds, so -0.75 covers as much as 0.75.
            // Two overlapping contours of the same direction sum to 2, which counts as full.
            const float coverage = std::min(1.0f, std::abs(sum));
            if (coverage >= MIN_COVERAGE && end > x) {
                shade.Run(left + x, left + end, y, coverage);
            }
        }
    }
}

void Rasterizer::Fill(const PixelTarget& target, const Path& path, const Paint& paint,
                      float opacity) {
    if (paint.kind == Paint::Kind::Solid) {
        const float alpha = std::clamp(paint.color.a * opacity, 0.0f, 1.0f) * 255.0f;
        // Below a half, alpha would round to zero at every pixel, so the scan is saved.
        if (alpha < 0.5f) {
            return;
        }
        SolidShade shade{target, Rgb(paint.color), alpha};
        Scan(target, path, shade);
        return;
    }
    GradientShade shade{target, paint, opacity};
    Scan(target, path, shade);
}

void Rasterizer::FillTexture(const PixelTarget& target, const Path& path,
                             const TextureMapping& mapping, float opacity) {
    if (mapping.texture == nullptr || mapping.source.width < 1.0f || mapping.source.height < 1.0f) {
        return;
    }
    TextureShade shade{target, mapping, opacity};
    Scan(target, path, shade);
}

// Works without a path or coverage, so only the clip limits it; a texture wholly outside leaves
// the loops empty.
void Rasterizer::Blit(const PixelTarget& target, const Texture& texture, int x, int y, Color tint,
                      float opacity) {
    const int x0 = std::max(x, target.clipLeft);
    const int y0 = std::max(y, target.clipTop);
    const int x1 = std::min(x + texture.width(), target.clipRight);
    const int y1 = std::min(y + texture.height(), target.clipBottom);
    const float weight = std::clamp(tint.a * opacity, 0.0f, 1.0f);
    const bool white = tint.r >= 1.0f && tint.g >= 1.0f && tint.b >= 1.0f;
    const uint32_t tintRgb = Rgb(tint);
    for (int py = y0; py < y1; ++py) {
        uint32_t* row = Row(target, py);
        // Shifted back by x so that the same px indexes both rows: with x = 10, src[10] is the
        // row's first texel.
        const uint32_t* src =
            texture.pixels().data() + static_cast<ptrdiff_t>(py - y) * texture.width() - x;
        for (int px = x0; px < x1; ++px) {
            const uint32_t texel = src[px];
            const auto alpha =
                static_cast<uint32_t>(static_cast<float>(texel >> 24) * weight + 0.5f);
            if (alpha == 0) {
                continue;
            }
            uint32_t rgb = texel & 0xFFFFFFu;
            if (!white) {
                // Adding 127 before dividing rounds to nearest, and 255 times 255 comes back as
                // exactly 255.
                const uint32_t r = ((rgb >> 16) * ((tintRgb >> 16) & 0xFFu) + 127) / 255;
                const uint32_t g = (((rgb >> 8) & 0xFFu) * ((tintRgb >> 8) & 0xFFu) + 127) / 255;
                const uint32_t b = ((rgb & 0xFFu) * (tintRgb & 0xFFu) + 127) / 255;
                rgb = r << 16 | g << 8 | b;
            }
            row[px] = BlendPixel(row[px], rgb, alpha);
        }
    }
}

}  // namespace engine
