/*
 * Hangs two images under the joystick whose draw functions ignore the rectangle they are given and
 * ask the joystick for its base, handle and radius at every draw. The pictures therefore follow
 * the finger without any update code, and changing an image's colour is enough to fade them.
 */
#include "screens/gate/JoystickPictures.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Colors.h"
#include "engine/render/Painter.h"
#include "engine/render/VirtualJoystick.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiFactory.h"

using engine::Color;
using engine::Painter;
using engine::Rect;
using engine::Sprite;
using engine::VirtualJoystick;

namespace {

// Faint enough that the arena shows through; the handle stands out against its base.
constexpr Color BASE_COLOR{1.0f, 1.0f, 1.0f, 0.22f};
constexpr Color HANDLE_COLOR{1.0f, 1.0f, 1.0f, 0.65f};
// Sizes against the joystick's reach.
constexpr float BASE_RADIUS = 1.15f;
// With a reach of 100 pixels the base has a radius of 115 and the handle one of 48.
constexpr float HANDLE_RADIUS = 0.48f;
constexpr float RIM_WIDTH = 0.05f;
// Takes over below a reach of 40 pixels, where five percent would give a rim thinner than two
// pixels.
constexpr float MIN_RIM_PIXELS = 2.0f;

void AddPicture(VirtualJoystick& joystick, const char* name, Color color,
                Sprite::DrawFunction draw) {
    engine::Image* image = engine::UiFactory::CreateImage(name, joystick.gameObject(), color,
                                                          Sprite::Drawn(name, std::move(draw)));
    // The joystick takes its own touches; the pictures must not take them from the screens.
    image->raycastTarget = false;
}

}  // namespace

void AddJoystickPictures(VirtualJoystick& joystick) {
    joystick.visible = false;
    // The draw functions hold a reference that can turn null, not a plain pointer, because a
    // sprite may be drawn or kept after the joystick is gone.
    const engine::Ref<VirtualJoystick> stick(&joystick);
    AddPicture(joystick, "Base", BASE_COLOR, [stick](Painter& painter, const Rect&, Color color) {
        VirtualJoystick* j = stick.get();
        if (j == nullptr || color.a <= 0.0f) {
            return;
        }
        const float r = j->radiusPixels();
        painter.FillCircle(j->basePosition(), r * BASE_RADIUS, color);
        // The rim has twice the fill's opacity, at most 1: the designed 0.22 gives 0.44. Being
        // derived from the fill, it fades along with it.
        painter.StrokeCircle(j->basePosition(), r * BASE_RADIUS,
                             engine::WithAlpha(color, std::min(1.0f, color.a * 2.0f)),
                             std::max(MIN_RIM_PIXELS, r * RIM_WIDTH));
    });
    AddPicture(
        joystick, "Handle", HANDLE_COLOR, [stick](Painter& painter, const Rect&, Color color) {
            VirtualJoystick* j = stick.get();
            if (j == nullptr || color.a <= 0.0f) {
                return;
            }
            painter.FillCircle(j->handlePosition(), j->radiusPixels() * HANDLE_RADIUS, color);
        });
}
