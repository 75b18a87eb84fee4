/*
 * Runs the rating question from Show to the end of its closing clip. A tapped star is kept in
 * starEnable and unlocks the rate button, and rating stores the answer before the panel closes.
 * Once closing_ is set, the three click handlers return at once until the next Show.
 */
#include "screens/rate/RatePanel.h"

#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/io/Preferences.h"
#include "engine/services/Device.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "screens/rate/FeedbackMail.h"

namespace {

// The rate button before a star: there, but plainly not ready.
constexpr engine::Color WAITING{1.0f, 1.0f, 1.0f, 0.5f};

}  // namespace

void RatePanel::Show() {
    // Closing leaves this true, so without the reset a panel shown again would ignore its buttons.
    closing_ = false;
    gameObject()->SetActive(true);
    if (engine::Image* background = buttonRateBG.get(); background != nullptr) {
        background->color = WAITING;
    }
    if (engine::Button* rate = buttonRate.get(); rate != nullptr) {
        rate->SetInteractable(false);
    }
    starEnable = 0;
    LightStars(0);
    if (engine::Animator* clips = animator.get(); clips != nullptr) {
        clips->Play("Appear");
    }
}

// Switches off at once, without the closing clip.
void RatePanel::Hide() {
    gameObject()->SetActive(false);
}

void RatePanel::OnClickStar(int star) {
    if (closing_) {
        return;
    }
    // The choice may change until it is sent: tapping 4 and then 2 leaves two stars lit and
    // starEnable at 2.
    LightStars(star);
    starEnable = star;
    if (engine::Button* rate = buttonRate.get(); rate != nullptr) {
        rate->SetInteractable(true);
    }
    if (engine::Image* background = buttonRateBG.get(); background != nullptr) {
        background->color = engine::Color::white();
    }
}

void RatePanel::OnClickRate() {
    if (closing_) {
        return;
    }
    // Five stars need no words; anything less asks what would have made it five.
    if (starEnable != MAX_STARS) {
        engine::Device::OpenURL(FeedbackMailLink(ThisDevicesFeedbackMail()));
    }
    // Stored for five stars and for fewer alike; OnClickClose does not write it.
    engine::Preferences::SetInt(RATE_US, 1);
    Close();
}

void RatePanel::OnClickClose() {
    if (closing_) {
        return;
    }
    Close();
}

void RatePanel::LightStars(int count) {
    for (size_t i = 0; i < stars.size(); ++i) {
        if (engine::GameObject* star = stars[i].get(); star != nullptr) {
            // Also puts stars out: a count of 3 lights indices 0 to 2 and darkens 3 and 4, and 0
            // darkens the whole row.
            star->SetActive(static_cast<int>(i) < count);
        }
    }
}

void RatePanel::Close() {
    // Set before the routine starts, so that a tap during the fade already finds it.
    closing_ = true;
    StartRoutine(Closing());
}

engine::Routine RatePanel::Closing() {
    if (engine::Animator* clips = animator.get(); clips != nullptr) {
        clips->Play("Disappear");
    }
    co_await engine::WaitForSecondsRealtime(DISAPPEAR_SECONDS);
    gameObject()->SetActive(false);
}
