/*
 * Works out, one time in Start, how far the canvas follows the screen's height rather than its
 * width; a later change of screen size is not picked up.
 */
#include "screens/effects/CanvasDynamicAdjust.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"

float CanvasDynamicAdjust::MatchFor(int width, int height) {
    // Both are cast first: an integer division would give 0 on every upright screen.
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    return (aspect - NARROWEST_ASPECT) * MATCH_PER_ASPECT;
}

void CanvasDynamicAdjust::Start() {
    auto* scaler = GetComponent<engine::CanvasScaler>();
    if (scaler == nullptr) {
        engine::Log::Error("CanvasDynamicAdjust on '{}' needs a CanvasScaler on the same object",
                           gameObject()->name());
        return;
    }
    scaler->matchWidthOrHeight = MatchFor(engine::Screen::width(), engine::Screen::height());
}
