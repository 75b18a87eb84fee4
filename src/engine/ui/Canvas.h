#pragma once
// The root of a UI tree drawn over the whole screen, and its scaler.
//
// A canvas covers the screen; its children place themselves with rect transforms in canvas
// units. Canvases draw after the world, the lower `sortingOrder` first (equal orders in the
// order of the scene objects), so an overlay such as the loading screen sits on top with a
// higher order. The scaler fixes how many pixels one canvas unit takes: the screens are laid
// out for a reference resolution, and the scale follows the screen's width, its height, or a
// blend of the two (`matchWidthOrHeight`, 0 = width, 1 = height, blended logarithmically).
//
// While any canvas is enabled, the canvases draw as one of the renderer's screen layers
// (UI_SCREEN_LAYER); the event system asks Raycast which elements lie under the pointer.

#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector3.h"

namespace engine {

class Graphic;
class Painter;

class Canvas : public Component {
  public:
    // The screen layer order of the canvases (the renderer's ScreenLayers).
    static constexpr int UI_SCREEN_LAYER = 100;

    int sortingOrder = 0;
    // The camera a screen names as its own; the canvas draws over the whole screen either way.
    Ref<Camera> worldCamera;

    // Canvas units per screen pixel inverse: pixels = units × scaleFactor.
    float scaleFactor() const;
    // The canvas's size in canvas units.
    Vector2 size() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // The active top-level canvases, in drawing order. The list is reused by the next call.
    static const std::vector<Canvas*>& RootCanvases();
    // Arranges every layout group and size fitter of the active canvases.
    static void UpdateLayouts();
    // Lays out and draws every active canvas.
    static void DrawAll(Painter& painter);
    // The graphics that take the pointer at a screen point, the top-most first: active,
    // marked as raycast targets, not under a canvas group that lets the pointer through, and
    // not clipped away by a mask.
    static std::vector<Graphic*> Raycast(Vector2 screen);

  private:
    // The graphics under `object` in drawing order, each with the clip (screen pixels) of
    // the masks above it.
    static void VisitGraphics(
        GameObject& object, std::optional<Rect> clip,
        const std::function<void(Graphic&, const std::optional<Rect>&)>& visit);
};

class CanvasScaler : public Component {
  public:
    Vector2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.0f;

    float ScaleFactor() const;
};

}  // namespace engine
