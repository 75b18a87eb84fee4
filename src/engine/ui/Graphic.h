#pragma once
// The base of everything a canvas draws: images, raw images and texts. A graphic fills its
// rect transform with its colour; the colour is multiplied by the tint a selectable lays over
// it, by its material's colour when it has one (so swapping materials shows), and by the
// opacity of the canvas groups above it. A graphic that is a raycast target takes the
// pointer over its rectangle.

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Material.h"

namespace engine {

class Painter;
class RectTransform;

class Graphic : public Component {
  public:
    Color color = Color::white();
    bool raycastTarget = true;
    MaterialPtr material;
    // Set by a selectable's colour transition; white leaves the colour as it is.
    Color tint = Color::white();

    RectTransform* rectTransform() const;
    // The colour it is drawn with now, opacity of the groups above included.
    Color DrawColor() const;

    // Draws the graphic; the canvas calls it with the masks' clip already pushed.
    virtual void Draw(Painter& painter) const = 0;
};

}  // namespace engine
