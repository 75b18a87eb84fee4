#pragma once
// The base of everything the world's cameras draw. A renderable is drawn while it is enabled
// and its object is active; the game hides an effect or a marker by deactivating its object
// or disabling the renderer, and it is simply not drawn.
//
// The renderer draws by sorting layer (floor first, what faces the screen last); within
// a layer higher things come later, then higher `sortingOrder`. Which cameras draw it is
// decided by its object's layer (see CameraView).

#include "engine/core/Component.h"
#include "engine/render/Painter.h"
#include "engine/render/WorldView.h"

namespace engine {

enum class SortingLayer {
    Floor = 0,    // the arena floor and what is painted on it
    Ground = 1,   // things lying on the floor: shadows, rings, markers
    Object = 2,   // characters, boxes, effects, in order of height
    Overlay = 3,  // text and other overlays, which face the screen
};

// What a renderable draws with: the frame's painter, the camera's view, and a scratch path
// to build outlines in (cleared by whoever uses it).
struct RenderContext {
    Painter& painter;
    const WorldView& view;
    Path& path;
};

class Renderable : public Component {
  public:
    SortingLayer sortingLayer = SortingLayer::Object;
    int sortingOrder = 0;

    // How far from the object's position (on the floor, in world units) it may draw, so
    // cameras can skip what they cannot see.
    virtual float BoundingRadius() const = 0;
    virtual void Draw(RenderContext& context) const = 0;

    float elevation() const { return transform().position().y; }
};

}  // namespace engine
