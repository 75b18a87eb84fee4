/*
 * Splits text into measured lines and turns single lines into textures through SDL_ttf. Lay breaks
 * and measures text with AddLine and Width, while Render and RenderOutlined return raw pointers to
 * textures that the lines_ cache owns. Font opens each size, weight and outline on first need and
 * keeps it until the destructor. Cache entries are stamped with frame_, which EndFrame advances,
 * so a returned texture lasts only while its line keeps being asked for. The calls share scratch
 * members such as key_ and laidLines_, so they must not overlap on several threads.
 */
#include "platform/sdl/SdlText.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "platform/sdl/FrameBuffer.h"

namespace engine {
namespace {

// Lines not drawn for this many frames are let go.
constexpr int64_t KEEP_FRAMES = 120;

// The static is built on first use, so SetFontDirectory can run before the text engine exists.
std::filesystem::path& FontDirectory() {
    static std::filesystem::path directory = SdlText::DEFAULT_FONT_DIRECTORY;
    return directory;
}

}  // namespace

SdlText& SdlText::Get() {
    static SdlText text;
    return text;
}

void SdlText::SetFontDirectory(std::filesystem::path directory) {
    FontDirectory() = std::move(directory);
}

// The fonts are closed first because TTF_CloseFont needs the library still running. TTF_Quit is
// skipped when TTF_Init never succeeded.
SdlText::~SdlText() {
    for (auto& [key, font] : fonts_) {
        TTF_CloseFont(font);
    }
    if (initialised_) {
        TTF_Quit();
    }
}

// Rounds to the nearest pixel, then cuts off both ends: 4.4 becomes 4 and so 0, 4.5 becomes 5, and
// 1000 is held at 400.
int SdlText::PixelSize(float size) {
    const int px = static_cast<int>(std::lround(size));
    return px >= 5 ? std::min(px, 400) : 0;
}

// One failure, of the library or of a single font file, sets failed_ for good. Every later call
// then returns null at once, even for a font already open, so the error is logged once and not
// every frame.
_TTF_Font* SdlText::Font(int pixelSize, bool bold, int outline) {
    if (failed_) {
        return nullptr;
    }
    if (!initialised_) {
        if (TTF_Init() != 0) {
            Log::Error("Text cannot be drawn: SDL_ttf failed to start ({})", TTF_GetError());
            failed_ = true;
            return nullptr;
        }
        initialised_ = true;
    }
    const auto key = std::make_tuple(pixelSize, bold, outline);
    if (auto it = fonts_.find(key); it != fonts_.end()) {
        return it->second;
    }
    const std::filesystem::path file =
        FontDirectory() / (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
    TTF_Font* font = TTF_OpenFont(file.string().c_str(), pixelSize);
    if (font == nullptr) {
        Log::Error("Text cannot be drawn: cannot open the font {} ({})", file.string(),
                   TTF_GetError());
        failed_ = true;
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    // The outline is a setting of the open font itself, so it is part of the key: an outlined font
    // has its own handle and the plain one keeps measuring without a contour.
    if (outline > 0) {
        TTF_SetFontOutline(font, outline);
    }
    fonts_.emplace(key, font);
    return font;
}

// Bold "Play" at 18 pixels gives "18|1|Play". The text comes last, so a bar inside it cannot be
// taken for the end of a field.
const std::string& SdlText::KeyOf(int pixelSize, bool bold, std::string_view text) {
    key_.clear();
    fmt::format_to(std::back_inserter(key_), "{}|{}|", pixelSize, bold ? 1 : 0);
    key_ += text;
    return key_;
}

float SdlText::Width(std::string_view text, int pixelSize, bool bold) {
    if (text.empty()) {
        return 0.0f;
    }
    if (auto it = measures_.find(KeyOf(pixelSize, bold, text)); it != measures_.end()) {
        it->second.lastUsed = frame_;
        return it->second.width;
    }
    // The lookup left the key in key_, and the map needs a copy of its own; only a miss pays for
    // it.
    std::string key = key_;
    TTF_Font* font = Font(pixelSize, bold, 0);
    // The estimate used without a font counts bytes, not letters: 10 bytes at 20 pixels give 10 *
    // 20 * 0.55 = 110.
    float width = 0.0f;
    if (font == nullptr) {
        // Without fonts the layout still needs sizes: DejaVu averages a little over half an em.
        width = static_cast<float>(text.size()) * static_cast<float>(pixelSize) * 0.55f;
    } else {
        int w = 0;
        int h = 0;
        // A string_view need not end in a zero byte, which SDL_ttf relies on, hence the copy.
        TTF_SizeUTF8(font, std::string(text).c_str(), &w, &h);
        width = static_cast<float>(w);
    }
    measures_.emplace(std::move(key), Cached{nullptr, width, frame_});
    return width;
}

// Slots left from earlier layouts are filled again, so their strings keep their memory; linesUsed_
// tells how many belong to the current one.
void SdlText::AddLine(std::string_view text, int pixelSize, bool bold) {
    if (linesUsed_ == laidLines_.size()) {
        laidLines_.emplace_back();
    }
    Line& line = laidLines_[linesUsed_++];
    line.text.assign(text);
    line.width = Width(text, pixelSize, bold);
}

SdlText::Layout SdlText::Lay(std::string_view utf8, int pixelSize, bool bold, float wrapWidth) {
    Layout layout;
    linesUsed_ = 0;
    if (pixelSize <= 0) {
        return layout;
    }
    TTF_Font* font = Font(pixelSize, bold, 0);
    layout.lineHeight = font != nullptr ? static_cast<float>(TTF_FontLineSkip(font))
                                        : static_cast<float>(pixelSize) * 1.17f;
    size_t start = 0;
    // With <= an empty last piece still counts: "a\n" gives the lines "a" and "", and an empty
    // string gives one empty line. The last piece moves start to size + 1, which ends the loop.
    while (start <= utf8.size()) {
        size_t end = utf8.find('\n', start);
        if (end == std::string_view::npos) {
            end = utf8.size();
        }
        const std::string_view paragraph = utf8.substr(start, end - start);
        if (wrapWidth <= 0.0f) {
            AddLine(paragraph, pixelSize, bold);
        } else {
            // Greedy: as many words on a line as fit; a word wider than the line stands alone.
            line_.clear();
            size_t word = 0;
            while (word <= paragraph.size()) {
                size_t next = paragraph.find(' ', word);
                if (next == std::string_view::npos) {
                    next = paragraph.size();
                }
                const std::string_view piece = paragraph.substr(word, next - word);
                candidate_.assign(line_);
                if (!line_.empty()) {
                    candidate_ += ' ';
                }
                candidate_ += piece;
                // With room for "aa bb" but not "aa bb cc", the line grows to "aa bb", the third
                // word overflows, "aa bb" is stored and "cc" begins the next line. An empty line_
                // skips the test, or a word that is too wide would first store an empty line.
                if (!line_.empty() && Width(candidate_, pixelSize, bold) > wrapWidth) {
                    AddLine(line_, pixelSize, bold);
                    line_.assign(piece);
                } else {
                    std::swap(line_, candidate_);
                }
                word = next + 1;
            }
            AddLine(line_, pixelSize, bold);
        }
        start = end + 1;
    }
    // Taken only after the last AddLine, since growing laidLines_ can move its elements and leave
    // an earlier span dangling.
    layout.lines = std::span<const Line>(laidLines_.data(), linesUsed_);
    float widest = 0.0f;
    for (const Line& line : layout.lines) {
        widest = std::max(widest, line.width);
    }
    // The width is that of the widest line, not wrapWidth; three lines of height 20 make a box 60
    // high.
    layout.size = {widest, layout.lineHeight * static_cast<float>(layout.lines.size())};
    return layout;
}

std::shared_ptr<Texture> SdlText::Rendered(const std::string& text, TTF_Font* font) {
    SDL_Surface* rendered =
        TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (rendered == nullptr) {
        Log::Warning("Text '{}' could not be rendered: {}", text, TTF_GetError());
        return nullptr;
    }
    std::shared_ptr<Texture> texture;
    // The exception is caught here so that the surface is freed on both paths; the caller sees a
    // failure as null.
    try {
        texture = TextureFromSurface(rendered);
    } catch (const std::exception& e) {
        Log::Warning("Text '{}' could not be rendered: {}", text, e.what());
    }
    SDL_FreeSurface(rendered);
    return texture;
}

const Texture* SdlText::Render(const std::string& text, int pixelSize, bool bold) {
    if (text.empty() || pixelSize <= 0) {
        return nullptr;
    }
    if (auto it = lines_.find(KeyOf(pixelSize, bold, text)); it != lines_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture.get();
    }
    std::string key = key_;
    TTF_Font* font = Font(pixelSize, bold, 0);
    if (font == nullptr) {
        return nullptr;
    }
    std::shared_ptr<Texture> texture = Rendered(text, font);
    const Texture* raw = texture.get();
    // A null texture is stored as well, so a line that fails to render is not tried, or warned
    // about, again until its entry goes stale. A missing font returns earlier and stores nothing.
    lines_.emplace(std::move(key), Cached{std::move(texture), 0.0f, frame_});
    return raw;
}

const Texture* SdlText::RenderOutlined(const std::string& text, int pixelSize, bool bold,
                                       int outline, Color color, Color outlineColor) {
    if (text.empty() || pixelSize <= 0) {
        return nullptr;
    }
    key_.clear();
    fmt::format_to(std::back_inserter(key_), "{}|{}|{}|{:08x}|{:08x}|", pixelSize, bold ? 1 : 0,
                   outline, Texture::Pack(color), Texture::Pack(outlineColor));
    key_ += text;
    if (auto it = lines_.find(key_); it != lines_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture.get();
    }
    // The letters below make a key of their own.
    std::string key = key_;
    TTF_Font* outlined = Font(pixelSize, bold, outline);
    const Texture* ink = Render(text, pixelSize, bold);
    if (outlined == nullptr || ink == nullptr) {
        return nullptr;
    }
    std::shared_ptr<Texture> contour = Rendered(text, outlined);
    if (!contour) {
        return nullptr;
    }
    // The contour in its colour, the letters in theirs over it.
    std::vector<uint32_t> pixels(contour->pixels().size(), 0u);
    // Lays one straight-alpha colour over another. With both alphas 0.5, a is 0.75 and each
    // channel is (0.5 * top + 0.25 * below) / 0.75. The early return avoids dividing by zero where
    // both are clear.
    const auto over = [](Color top, float topAlpha, Color below, float belowAlpha) {
        const float a = topAlpha + belowAlpha * (1.0f - topAlpha);
        if (a <= 0.0f) {
            return Color::clear();
        }
        const auto mix = [&](float t, float b) {
            return (t * topAlpha + b * belowAlpha * (1.0f - topAlpha)) / a;
        };
        return Color(mix(top.r, below.r), mix(top.g, below.g), mix(top.b, below.b), a);
    };
    for (int y = 0; y < contour->height(); ++y) {
        for (int x = 0; x < contour->width(); ++x) {
            const float edge =
                static_cast<float>(contour->At(x, y) >> 24) / 255.0f * outlineColor.a;
            // The contour picture is larger by `outline` on each side, so with an outline of 2 its
            // pixel (2, 2) lies over pixel (0, 0) of the letters. Outside the letters' picture
            // their alpha counts as 0.
            const int ix = x - outline;
            const int iy = y - outline;
            const float letter = ix >= 0 && iy >= 0 && ix < ink->width() && iy < ink->height()
                                     ? static_cast<float>(ink->At(ix, iy) >> 24) / 255.0f * color.a
                                     : 0.0f;
            pixels[static_cast<size_t>(y * contour->width() + x)] =
                Texture::Pack(over(color, letter, outlineColor, edge));
        }
    }
    auto texture =
        std::make_shared<Texture>(contour->width(), contour->height(), std::move(pixels));
    const Texture* raw = texture.get();
    lines_.emplace(std::move(key), Cached{std::move(texture), 0.0f, frame_});
    return raw;
}

// The sweep runs every 60th frame, so an unused entry goes between 121 and 180 frames after its
// last use: one used at frame 59 is dropped at 180, one used at frame 60 stays until 240.
void SdlText::EndFrame() {
    ++frame_;
    if (frame_ % 60 == 0) {
        const auto stale = [this](const auto& entry) {
            return frame_ - entry.second.lastUsed > KEEP_FRAMES;
        };
        std::erase_if(lines_, stale);
        std::erase_if(measures_, stale);
    }
}

}  // namespace engine
