#pragma once
// Text for the SDL painter: the DejaVu fonts through SDL_ttf, lines laid out and wrapped,
// and each rendered line kept as a texture for as long as it keeps being drawn (name tags and
// labels are the same every frame). The fonts are looked for in one directory, the standard
// place of the Debian fonts unless the game says otherwise.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/render/Painter.h"
#include "engine/render/Texture.h"

struct _TTF_Font;

namespace engine {

class SdlText {
  public:
    static constexpr const char* DEFAULT_FONT_DIRECTORY = "/usr/share/fonts/truetype/dejavu";

    struct Line {
        std::string text;
        float width = 0.0f;
    };
    // The lines are kept by the text engine: they hold until its next Lay.
    struct Layout {
        std::span<const Line> lines;
        float lineHeight = 0.0f;  // from one line's top to the next
        Vector2 size;
    };

    // The process's text engine.
    static SdlText& Get();
    // Where DejaVuSans.ttf and DejaVuSans-Bold.ttf are; takes effect for fonts opened later.
    static void SetFontDirectory(std::filesystem::path directory);

    SdlText(const SdlText&) = delete;
    SdlText& operator=(const SdlText&) = delete;
    ~SdlText();

    // The pixel size fonts are drawn at for a requested size (0 when too small to read).
    static int PixelSize(float size);
    // Breaks `utf8` into lines (at newlines, and between words past `wrapWidth` when > 0).
    // The lines hold until the next call.
    Layout Lay(std::string_view utf8, int pixelSize, bool bold, float wrapWidth);
    // One line rendered in white (alpha is the ink); none when the fonts are missing or the
    // line is empty.
    const Texture* Render(const std::string& text, int pixelSize, bool bold);
    // One line in `color` inside a contour of `outline` pixels in `outlineColor`, grown by
    // `outline` on every side (name tags: one picture, drawn in one go).
    const Texture* RenderOutlined(const std::string& text, int pixelSize, bool bold, int outline,
                                  Color color, Color outlineColor);
    // Forgets lines that were not drawn for a while. Called once per frame.
    void EndFrame();

  private:
    SdlText() = default;
    _TTF_Font* Font(int pixelSize, bool bold, int outline);
    float Width(std::string_view text, int pixelSize, bool bold);
    void AddLine(std::string_view text, int pixelSize, bool bold);
    // The cache key of a line of `text` at a size and weight, made in place: every label asks
    // again every frame. It holds until the next key is made.
    const std::string& KeyOf(int pixelSize, bool bold, std::string_view text);
    std::shared_ptr<Texture> Rendered(const std::string& text, _TTF_Font* font);

    struct Cached {
        std::shared_ptr<const Texture> texture;
        float width = 0.0f;  // for measured lines
        int64_t lastUsed = 0;
    };
    bool initialised_ = false;
    bool failed_ = false;
    std::map<std::tuple<int, bool, int>, _TTF_Font*> fonts_;
    std::unordered_map<std::string, Cached> lines_;     // rendered lines
    std::unordered_map<std::string, Cached> measures_;  // line widths
    int64_t frame_ = 0;
    // Kept between calls so that laying out the same labels every frame allocates nothing.
    std::vector<Line> laidLines_;
    size_t linesUsed_ = 0;
    std::string key_;
    std::string line_;
    std::string candidate_;
};

}  // namespace engine
