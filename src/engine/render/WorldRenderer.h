#pragma once
// Draws the world: for each active camera, lowest depth first, what it sees into its
// viewport, then the screen layers (UI, joystick) on top. Called once per frame by the
// platform's render step with the frame's Painter, which covers the whole Screen.
//
// What is drawn: every enabled Renderable on an active object, and the engine's plain
// MeshRenderers as boxes painted with their material: a flat box is floor, a box with height
// is a wall (a top face, a darker side toward the bottom of the screen and a shadow).
// Material properties it reads: `color`; for a checkered floor `colors["secondary"]` and
// `floats["cell"]` (the square's size in world units); `floats["outline"]` (world units).

#include <cstdint>
#include <vector>

#include "engine/render/Path.h"
#include "engine/render/Renderable.h"

namespace engine {

class Camera;
class MeshRenderer;
class Painter;

class WorldRenderer {
  public:
    void Render(Painter& painter);

    // How many renderables the last Render drew, over all cameras.
    int drawnCount() const { return drawn_; }

  private:
    // One thing to draw this frame: a renderable, or a plain mesh renderer.
    struct Item {
        const Renderable* renderable;
        const MeshRenderer* mesh;
        SortingLayer layer;
        float elevation;
        int order;
        uint32_t layerBit;
        Vector3 position;
        float radius;
        size_t sequence;  // place in scene order, which settles equal keys
    };
    void Collect();
    void RenderCamera(Painter& painter, const Camera& camera);

    // Kept between frames so that drawing allocates nothing once the scene is steady.
    std::vector<Item> items_;
    std::vector<Camera*> cameras_;
    Path path_;
    int drawn_ = 0;
};

}  // namespace engine
