/*
 * Looks up a graphic's rectangle and works out its final colour.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

Color Graphic::DrawColor() const {
    Color c{color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
    if (material) {
        c = {c.r * material->color.r, c.g * material->color.g, c.b * material->color.b,
             c.a * material->color.a};
    }
    // Groups fade only the alpha: a colour at 0.8 with a tint at 0.5 under a group at 0.5 draws at
    // 0.2.
    c.a *= CanvasGroup::AlphaOf(*gameObject());
    return c;
}

}  // namespace engine
