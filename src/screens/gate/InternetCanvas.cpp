#include "screens/gate/InternetCanvas.h"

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
#include "screens/gate/InternetChecker.h"

using engine::Color;
using engine::GameObject;
using engine::Sprite;
using engine::UiFactory;

namespace {

// Over the menus and the match screens, under the loading screen and the test ads.
constexpr int SORTING_ORDER = 900;
constexpr Color DIM{0.02f, 0.02f, 0.06f, 0.7f};
using palette::CARD;
constexpr Color RED{0.86f, 0.26f, 0.24f};
constexpr float APPEAR_SECONDS = 0.2f;
constexpr float CARD_SMALLEST = 0.8f;

engine::Text* Label(const char* name, GameObject* parent, const char* text, float size, Color color,
                    float y, float height) {
    engine::Text* label = UiFactory::CreateText(name, parent, text, size, color);
    label->raycastTarget = false;
    label->rectTransform()->SetSizeDelta({820.0f, height}).SetAnchoredPosition({0.0f, y});
    return label;
}

}  // namespace

InternetChecker* BuildInternetChecker() {
    engine::Canvas* canvas = UiFactory::CreateCanvas("InternetCanvas", SORTING_ORDER);
    GameObject* root = canvas->gameObject();
    // Put together while inactive: the gate takes its panel in when it wakes.
    root->SetActive(false);

    engine::RectTransform* panelRect = engine::RectTransform::Create("PanelInternet", root);
    panelRect->Stretch();
    GameObject* panel = panelRect->gameObject();
    panel->AddComponent<engine::CanvasGroup>();
    // Takes every touch: nothing behind the panel can be pressed while it is up.
    UiFactory::CreateImage("Dim", panel, DIM)->rectTransform()->Stretch();

    engine::Image* card = UiFactory::CreateImage(
        "Card", panel, CARD, Sprite::Shape("Card", Sprite::Kind::RoundedRectangle, 48.0f));
    card->rectTransform()->SetSizeDelta({900.0f, 760.0f}).SetAnchoredPosition({0.0f, 40.0f});
    GameObject* cardObject = card->gameObject();
    Label("Title", cardObject, "NO CONNECTION", 84.0f, Color::white(), 250.0f, 130.0f)->bold = true;
    Label("Message", cardObject, "Check your internet connection and try again", 48.0f,
          Color(0.8f, 0.85f, 1.0f), 40.0f, 200.0f);

    engine::Button* close = UiFactory::CreateButton("InternetClose", cardObject, "CLOSE", RED);
    engine::RectTransform::Of(*close->gameObject())
        ->SetSizeDelta({560.0f, 170.0f})
        .SetAnchoredPosition({0.0f, -220.0f});
    if (auto* label = close->gameObject()->GetComponentInChildren<engine::Text>();
        label != nullptr) {
        label->fontSize = 76.0f;
        label->bold = true;
    }

    auto* animator = panel->AddComponent<engine::Animator>();
    // It may come up over a paused arena.
    animator->unscaledTime = true;
    animator->AddState(
        PanelClip("Appear", 0.0f, 1.0f, APPEAR_SECONDS, CARD_SMALLEST, engine::Ease::OutBack));
    animator->AddState(PanelClip("Disappear", 1.0f, 0.0f, InternetChecker::CLOSE_SECONDS,
                                 CARD_SMALLEST, engine::Ease::InQuad));
    // Played each time the panel is shown, so a panel closed before comes back whole.
    animator->defaultState = "Appear";

    auto* checker = root->AddComponent<InternetChecker>();
    checker->panelInternet = panel;
    close->onClick.AddListener([ref = engine::Ref<InternetChecker>(checker)] {
        if (ref) {
            ref->OnClickClose();
        }
    });
    root->SetActive(true);
    return checker;
}
