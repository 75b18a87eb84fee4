#pragma once
// The Painter over an SDL surface: shapes through our scan converter, text through SDL_ttf,
// textures filtered or copied. The window shows the surface it draws into and screenshots
// save it, so what a headless run saves is exactly what a player sees.
//
// Drawing is recorded as it is asked for and painted by Finish, in bands of rows on a few
// threads (BandWorkers); the picture is complete only after Finish. A band starts from the
// last opaque thing drawn across the whole of it (a full-screen panel over a menu), since
// nothing before that can show there.

#include <memory>
#include <vector>

#include "engine/render/Painter.h"
#include "platform/sdl/BandWorkers.h"
#include "platform/sdl/Raster.h"

struct SDL_Surface;

namespace engine {

class SdlPainter : public Painter {
  public:
    // A thread or two short of the machine's, at most four: painting shares it with the game.
    static int DefaultThreads();

    // `surface` must be 32-bit ARGB; the painter does not own it.
    explicit SdlPainter(SDL_Surface* surface, int threads = DefaultThreads());
    void SetSurface(SDL_Surface* surface);

    int width() const override { return target_.width; }
    int height() const override { return target_.height; }

    void Clear(Color color) override;
    void FillPath(const Path& path, const Paint& paint) override;
    void DrawTexture(const Texture& texture, const Rect& dest, Color tint, const Rect* source,
                     float degrees) override;
    void DrawText(std::string_view utf8, const Rect& box, const TextStyle& style) override;
    Vector2 MeasureText(std::string_view utf8, const TextStyle& style, float wrapWidth) override;
    void PushClip(const Rect& rect) override;
    void PopClip() override;
    void PushOpacity(float opacity) override;
    void PopOpacity() override;

    // Paints everything recorded since the last Finish.
    void Finish();

  private:
    struct Command {
        enum class Kind { Clear, Fill, Texture, Blit } kind = Kind::Fill;
        Path path;
        Paint paint;
        TextureMapping mapping;
        const Texture* texture = nullptr;
        int x = 0;
        int y = 0;
        Color tint;
        float opacity = 1.0f;
        // The clip in force, and the rows the command can touch.
        int clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
        int top = 0;
        int bottom = 0;
        // The whole pixels it paints over with opaque colour, if any (a clear, an opaque
        // panel): what was drawn there before it cannot show.
        int coverLeft = 0, coverTop = 0, coverRight = 0, coverBottom = 0;
    };

    Command& Record(Command::Kind kind);
    // Where `path` filled with `paint` hides what is below it, into the command's cover.
    void SetCover(Command& command, const Path& path, const Paint& paint) const;
    // The last recorded command that hides all of the band's rows: painting the band can
    // start there.
    size_t FirstVisible(int bandTop, int bandBottom) const;
    void Replay(const Command& command, int bandTop, int bandBottom, Rasterizer& raster) const;
    void ApplyClip();

    PixelTarget target_;
    std::vector<Rect> clips_;
    std::vector<float> opacities_;
    float opacity_ = 1.0f;
    std::vector<Command> commands_;  // kept between frames so their paths keep their memory
    size_t recorded_ = 0;
    std::vector<Rasterizer> rasters_;  // one per thread
    std::unique_ptr<BandWorkers> workers_;
};

}  // namespace engine
