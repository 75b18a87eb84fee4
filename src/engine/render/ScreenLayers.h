#pragma once
// Screen-space drawing that goes on top of the cameras' pictures every frame: the UI
// canvases, the joystick. Each layer is a function given the frame's Painter; layers draw in
// ascending `order` (equal orders in the order they were added). The UI toolkit adds its
// canvases here; the renderer calls DrawAll after the last camera.

#include <functional>

namespace engine {

class Painter;

class ScreenLayers {
  public:
    using Drawer = std::function<void(Painter&)>;

    // Returns an id for Remove.
    static int Add(int order, Drawer drawer);
    static void Remove(int id);
    static void DrawAll(Painter& painter);
};

}  // namespace engine
