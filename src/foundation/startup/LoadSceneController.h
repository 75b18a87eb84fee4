#pragma once
// The "Loading" overlay: a progress bar whose mask widens as the next scene loads, the
// overlay's canvas group that fades it in and out, and decorations that go when the scene is
// ready. It fades in when it appears; SceneController drives the rest. The bar and the fades
// move on game time.

#include <vector>

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

class LoadSceneController : public engine::Component {
  public:
    // The rectangle whose width shows the filled part of the bar.
    engine::Ref<engine::RectTransform> mask;
    // The bar's full width, taken from `mask` when the overlay starts.
    float totalProgress = 0.0f;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    std::vector<engine::Ref<engine::GameObject>> decor;

    void Start() override;

    // Widens (or narrows) the mask to `progress` of the full width over `timePerUpdate`.
    void UpdateLoadingBar(float progress, float timePerUpdate);
    void FadeOut(float duration);
    // The overlay's opacity from `originAlpha` to `tagetAlpha`, linearly.
    void Fade(float originAlpha, float tagetAlpha, float duration);
    void DisableDecor();

  private:
    engine::Tween barTween_;
    engine::Tween fadeTween_;
};
