#pragma once
// The rating question over the end-of-match screen after some wins. The player picks one to
// five stars, and only then can press the rate button. Fewer than five stars open a feedback
// mail, so the player can tell us what to make better; any rating is kept in the preference
// "rate_us" and the question is not asked again. Closing without rating leaves it unasked,
// so a later win may ask again. The panel comes and goes on real time.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "match/flow/MatchScreens.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class Image;
}  // namespace engine

class RatePanel : public engine::Component, public IRateScreen {
  public:
    // 1 once the player has rated; absent or 0 before.
    static constexpr const char* RATE_US = "rate_us";
    static constexpr int MAX_STARS = 5;
    static constexpr float DISAPPEAR_SECONDS = 0.25f;

    // --- scene settings
    engine::Ref<engine::Button> buttonRate;
    engine::Ref<engine::Image> buttonRateBG;
    // The lit star images, first to last.
    std::vector<engine::Ref<engine::GameObject>> stars;
    // Plays "Appear" and "Disappear".
    engine::Ref<engine::Animator> animator;

    // The stars chosen; 0 until one is tapped.
    int starEnable = 0;

    void Show() override;
    void Hide() override;

    // The star buttons, with the number of stars each one stands for.
    void OnClickStar(int star);
    void OnClickRate();
    void OnClickClose();

  private:
    void LightStars(int count);
    void Close();
    engine::Routine Closing();

    // On the way out: a second tap while the panel fades changes nothing.
    bool closing_ = false;
};
