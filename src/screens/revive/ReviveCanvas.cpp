/*
 * Builds the revive offer's canvas and returns the RevivePanel that runs it. The panel is given
 * the countdown text and the animator, and the revive button calls back into it. The offer has no
 * close button; left alone, it ends through the panel's own countdown. Show needs those
 * references, so it belongs after this function.
 */
#include "screens/revive/ReviveCanvas.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "screens/effects/PanelClips.h"
#include "screens/effects/ScreenPalette.h"
#include "screens/revive/RevivePanel.h"

using engine::Color;
using engine::GameObject;
using engine::Sprite;
using engine::UiFactory;

namespace {

// Above the match overlay.
constexpr int SORTING_ORDER = 20;
using palette::CARD;
using palette::DIM;
using palette::GOLD;
using palette::GREEN;
// Shared by both clips, so the card leaves at the size it came from.
constexpr float CARD_SMALLEST = 0.7f;

}  // namespace

RevivePanel* BuildReviveCanvas() {
    engine::Canvas* canvas = UiFactory::CreateCanvas("ReviveCanvas", SORTING_ORDER);
    GameObject* root = canvas->gameObject();
    root->AddComponent<engine::CanvasGroup>();
    UiFactory::CreateImage("Dim", root, DIM)->rectTransform()->Stretch();

    engine::Image* card = UiFactory::CreateImage(
        "Card", root, CARD, Sprite::Shape("Card", Sprite::Kind::RoundedRectangle, 48.0f));
    card->rectTransform()->SetSizeDelta({900.0f, 1000.0f}).SetAnchoredPosition({0.0f, 40.0f});
    GameObject* cardObject = card->gameObject();

    engine::Text* title =
        UiFactory::CreateText("Title", cardObject, "KNOCKED OUT!", 88.0f, Color::white());
    title->bold = true;
    // Plain text, so touches pass through it.
    title->raycastTarget = false;
    title->rectTransform()->SetSizeDelta({860.0f, 130.0f}).SetAnchoredPosition({0.0f, 370.0f});

    // A faint disc behind the countdown. The number is made as its child with the same 360 by 360
    // box, so moving the ring moves both.
    engine::Image* ring = UiFactory::CreateImage("Ring", cardObject, Color(1.0f, 1.0f, 1.0f, 0.1f),
                                                 Sprite::Shape("Ring", Sprite::Kind::Ellipse));
    ring->raycastTarget = false;
    ring->rectTransform()->SetSizeDelta({360.0f, 360.0f}).SetAnchoredPosition({0.0f, 80.0f});
    // The "5" stands here until RevivePanel::CountDown writes its own first number over it, so
    // changing it does not change the countdown.
    engine::Text* count =
        UiFactory::CreateText("TextCountDown", ring->gameObject(), "5", 240.0f, GOLD);
    count->bold = true;
    count->raycastTarget = false;
    count->rectTransform()->SetSizeDelta({360.0f, 360.0f});

    engine::Button* revive = UiFactory::CreateButton("Revive", cardObject, "REVIVE", GREEN);
    // The button ends at -250 - 95 = -345 and the hint below starts at -410 + 40 = -370, which
    // leaves 25 units between them. The hint ends at -450, inside the card's lower edge at -500.
    engine::RectTransform::Of(*revive->gameObject())
        ->SetSizeDelta({640.0f, 190.0f})
        .SetAnchoredPosition({0.0f, -250.0f});
    // The caption is made along with the button, so it is looked up among the children to be
    // enlarged.
    if (auto* label = revive->gameObject()->GetComponentInChildren<engine::Text>();
        label != nullptr) {
        label->fontSize = 84.0f;
        label->bold = true;
    }
    engine::Text* hint = UiFactory::CreateText("Hint", cardObject, "Watch a video to jump back in",
                                               44.0f, Color(0.8f, 0.85f, 1.0f));
    hint->raycastTarget = false;
    hint->rectTransform()->SetSizeDelta({860.0f, 80.0f}).SetAnchoredPosition({0.0f, -410.0f});

    auto* animator = root->AddComponent<engine::Animator>();
    // The arena is paused while the offer is up.
    animator->unscaledTime = true;
    // RevivePanel::Closing waits the same DISAPPEAR_SECONDS before switching the object off, so
    // clip and wait have to stay equal in length.
    animator->AddState(PanelClip("Appear", 0.0f, 1.0f, RevivePanel::DISAPPEAR_SECONDS,
                                 CARD_SMALLEST, engine::Ease::OutBack));
    animator->AddState(PanelClip("Disappear", 1.0f, 0.0f, RevivePanel::DISAPPEAR_SECONDS,
                                 CARD_SMALLEST, engine::Ease::InQuad));

    auto* panel = root->AddComponent<RevivePanel>();
    panel->textCountDown = count;
    panel->animator = animator;
    // The click holds a checked reference and does nothing once the panel has gone.
    revive->onClick.AddListener([ref = engine::Ref<RevivePanel>(panel)] {
        if (ref) {
            ref->OnClickRevive();
        }
    });
    return panel;
}
