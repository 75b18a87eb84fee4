/*
 * Animates the loading bar and the overlay's opacity with one tween each, so a new bar step or
 * fade replaces only its own predecessor. Start measures the full bar, and later steps scale that
 * width, so UpdateLoadingBar has to come after it. An unset mask or canvas group turns the
 * matching calls into no-ops.
 */
#include "foundation/startup/LoadSceneController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

using engine::RectTransform;

namespace {

float WidthOf(const RectTransform& rect) {
    return rect.size().x;
}

}  // namespace

void LoadSceneController::Start() {
    if (RectTransform* bar = mask.get(); bar != nullptr) {
        // Measured before the bar is collapsed; the other way round the full width would be 0.
        totalProgress = WidthOf(*bar);
        bar->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 0.0f);
    }
    Fade(0.0f, 1.0f, 0.5f);
}

void LoadSceneController::UpdateLoadingBar(float progress, float timePerUpdate) {
    // A 400-wide bar at progress 0.9 aims for 360.
    const float target = totalProgress * progress;
    engine::Log::Info("Loading bar width {}", target);
    RectTransform* bar = mask.get();
    if (bar == nullptr) {
        return;
    }
    // The previous step has had its time; it ends where it was going.
    barTween_.Kill(true);
    // A tween stops with its target, so the bar it writes to is alive whenever it runs.
    barTween_ = engine::Tween::FromTo(WidthOf(*bar), target, timePerUpdate, [bar](float width) {
                    bar->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, width);
                }).SetTarget(bar);
}

void LoadSceneController::FadeOut(float duration) {
    Fade(1.0f, 0.0f, duration);
}

void LoadSceneController::Fade(float originAlpha, float tagetAlpha, float duration) {
    engine::CanvasGroup* group = canvasGroup.get();
    if (group == nullptr) {
        return;
    }
    // Otherwise two fades would write the same alpha when FadeOut arrives during the opening fade.
    fadeTween_.Kill();
    group->alpha = originAlpha;
    fadeTween_ = engine::Tween::FromTo(originAlpha, tagetAlpha, duration, [group](float alpha) {
                     group->alpha = alpha;
                 }).SetTarget(group);
}

void LoadSceneController::DisableDecor() {
    for (const engine::Ref<engine::GameObject>& item : decor) {
        if (engine::GameObject* object = item.get(); object != nullptr) {
            object->SetActive(false);
        }
    }
}
