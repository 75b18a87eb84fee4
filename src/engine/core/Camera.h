#pragma once
// A camera looking straight down on the arena floor (the x–z plane), as the game's cameras
// are: orthographic, with `orthographicSize` half the visible height in world units. It draws
// into `viewport`, a rectangle of the screen in fractions (0..1, origin top-left), so a second
// camera can draw the minimap into a corner. Cameras with a higher `depth` draw later.

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

namespace engine {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 1.0f;
    float height = 1.0f;
    bool operator==(const Rect&) const = default;
};

class Camera : public Component {
  public:
    float orthographicSize = 10.0f;
    Rect viewport;
    float depth = 0.0f;
    Color backgroundColor = Color(0.1f, 0.1f, 0.12f);
    // Whether this is the camera the screens and the game call "main".
    bool isMain = false;

    // The main camera among the active ones (the first marked main), or none.
    static Camera* main();

    // Screen pixels (origin top-left) to the point on the floor plane (y = 0) and back.
    Vector3 ScreenToWorldPoint(Vector2 screen) const;
    Vector2 WorldToScreenPoint(Vector3 world) const;
    // The viewport in screen pixels for the current screen size.
    Rect PixelRect() const;
    // Visible half-width in world units: the height's half times the viewport's aspect.
    float HalfWidth() const;
};

}  // namespace engine
