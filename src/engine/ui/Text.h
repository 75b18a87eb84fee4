#pragma once
// A text label: a UTF-8 string in one size, colour and alignment inside its rectangle,
// wrapped onto more lines at word breaks when `wrap` is on (else it runs past the sides).
// The caret of a text field is drawn with it, after the text of one line.

#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class Text : public Graphic {
  public:
    std::string text;
    // In canvas units: the height of a line before the canvas's scale.
    float fontSize = 32.0f;
    bool bold = false;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;
    // A caret after the last character, where typing goes (a text field being typed into
    // turns it on and off as it blinks).
    bool caret = false;

    void Draw(Painter& painter) const override;
};

}  // namespace engine
