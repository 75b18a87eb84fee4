/*
 * Records fills, texts, texture draws and clears in one list per kind, in the order of the calls,
 * and draws nothing. A fill also keeps the clip that PushClip and PopClip have left in force.
 * Because the lists are separate, the order between, say, a fill and a text is not kept. Opacity
 * and the tint and source of a texture are dropped. A test draws with it, then reads the public
 * lists or picks fills by colour.
 */
#pragma once
// A painter that keeps what it was asked to draw, for tests that look at where things land
// on screen without pixels.

#include <string>
#include <vector>

#include "engine/render/Painter.h"

namespace testing_support {

class RecordingPainter : public engine::Painter {
  public:
    struct Fill {
        // Not cut down to the clip: a test that needs the visible part must combine the two
        // itself.
        engine::Rect bounds;  // of the path
        engine::Paint paint;
        engine::Rect clip;  // the clip in force
        engine::Vector2 center() const {
            return {bounds.x + bounds.width * 0.5f, bounds.y + bounds.height * 0.5f};
        }
    };
    struct Text {
        std::string text;
        engine::Rect box;
        engine::TextStyle style;
    };

    RecordingPainter(int width, int height) : width_(width), height_(height) {}

    int width() const override { return width_; }
    int height() const override { return height_; }
    void Clear(engine::Color color) override { clears.push_back(color); }
    void FillPath(const engine::Path& path, const engine::Paint& paint) override {
        // The clip is stored by value, so later pushes and pops do not change fills already
        // recorded.
        fills.push_back({path.Bounds(), paint, CurrentClip()});
    }
    void DrawTexture(const engine::Texture&, const engine::Rect& dest, engine::Color,
                     const engine::Rect*, float) override {
        textures.push_back(dest);
    }
    void DrawText(std::string_view utf8, const engine::Rect& box,
                  const engine::TextStyle& style) override {
        texts.push_back({std::string(utf8), box, style});
    }
    engine::Vector2 MeasureText(std::string_view utf8, const engine::TextStyle& style,
                                float) override {
        // Needs no font: half the text size per byte, so "Score" at size 20 measures 50 by 20. A
        // character of several bytes in UTF-8 counts once per byte.
        return {static_cast<float>(utf8.size()) * style.size * 0.5f, style.size};
    }
    void PushClip(const engine::Rect& rect) override { clips_.push_back(rect); }
    // Needs an earlier PushClip that is still open, since popping an empty vector is undefined.
    void PopClip() override { clips_.pop_back(); }
    void PushOpacity(float) override {}
    void PopOpacity() override {}

    // The fills painted exactly `color`, in order.
    std::vector<Fill> FillsOf(engine::Color color) const {
        std::vector<Fill> out;
        for (const Fill& f : fills) {
            // Other kinds of paint are passed over even when their colour field matches.
            if (f.paint.kind == engine::Paint::Kind::Solid && f.paint.color == color) {
                out.push_back(f);
            }
        }
        return out;
    }
    // The clip stack is left alone, so a Reset between a push and its pop keeps them paired.
    void Reset() {
        fills.clear();
        texts.clear();
        textures.clear();
        clears.clear();
    }

    std::vector<Fill> fills;
    std::vector<Text> texts;
    std::vector<engine::Rect> textures;
    std::vector<engine::Color> clears;

  private:
    engine::Rect CurrentClip() const {
        // With no clip pushed, the whole surface counts as the clip, so a recorded fill has a
        // usable rectangle either way.
        return clips_.empty() ? engine::Rect{0.0f, 0.0f, static_cast<float>(width_),
                                             static_cast<float>(height_)}
                              : clips_.back();
    }
    int width_;
    int height_;
    std::vector<engine::Rect> clips_;
};

}  // namespace testing_support
