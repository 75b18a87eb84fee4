/*
 * Builds the rating question's canvas and returns the RatePanel that runs it. The star, rate and
 * close buttons call into the panel through a checked reference. In return the panel gets the
 * objects it changes: the lit stars, the rate button with its background, and the animator. These
 * are complete when BuildRateCanvas returns, so Show belongs after it.
 */
#include "screens/rate/RateCanvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Painter.h"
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
#include "screens/rate/RatePanel.h"

using engine::Color;
using engine::GameObject;
using engine::Painter;
using engine::Rect;
using engine::Sprite;
using engine::SpritePtr;
using engine::UiFactory;
using engine::Vector2;

namespace {

// Above the end-of-match screen, below the connectivity gate.
constexpr int SORTING_ORDER = 50;
using palette::CARD;
using palette::DIM;
using palette::GOLD;
constexpr Color UNLIT{1.0f, 1.0f, 1.0f, 0.16f};
using palette::GREEN;
constexpr Color CLOSE{0.85f, 0.3f, 0.3f};
constexpr float CARD_SMALLEST = 0.7f;
constexpr float STAR_SIZE = 160.0f;
// Leaves 172 - 160 = 12 units between neighbours. Five stars take 4 * 172 + 160 = 848 units, which
// fits the card's width of 960.
constexpr float STAR_STEP = 172.0f;
constexpr float STAR_ROW_Y = 30.0f;
// How deep the star's notches are, against its outer points.
constexpr float STAR_INNER = 0.45f;

// Multiplies channel by channel, alpha included: white changes nothing, and white at half alpha
// halves the other colour's alpha.
Color Times(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// A five-pointed star filling the area, point up, in the image's colour.
SpritePtr StarSprite() {
    return Sprite::Drawn("Star", [](Painter& painter, const Rect& area, Color color) {
        // A star reaches a full radius above its centre but only about 0.81 of one below, so the
        // centre is set slightly under the middle. In a 160 unit square it lies at 84.8, the tip
        // at 4.8 and the feet near 149.5.
        const Vector2 centre{area.x + area.width * 0.5f, area.y + area.height * 0.53f};
        const float outer = std::min(area.width, area.height) * 0.5f;
        std::array<Vector2, 10> points{};
        for (size_t i = 0; i < points.size(); ++i) {
            // Even points are tips and odd ones notches: with an outer radius of 80 the notches
            // lie at 36.
            const float radius = i % 2 == 0 ? outer : outer * STAR_INNER;
            const float angle = static_cast<float>(i) * std::numbers::pi_v<float> / 5.0f;
            // The angle counts from straight up in steps of 36 degrees, and y grows downwards
            // here, so point 0 with sin 0 and cos 1 lands directly above the centre.
            points[i] = {centre.x + radius * std::sin(angle), centre.y - radius * std::cos(angle)};
        }
        painter.FillPolygon(points, color);
    });
}

// The rate button's own green, which the panel's colour fades: white shows it whole.
SpritePtr RateButtonSprite() {
    return Sprite::Drawn("RateButton", [](Painter& painter, const Rect& area, Color color) {
        // The panel writes the image's colour, not this green. Drawing the product lets its
        // half-transparent white fade the button while it waits for a star.
        painter.FillRect(area, Times(GREEN, color), area.height * 0.2f);
    });
}

engine::Text* Label(const char* name, GameObject* parent, const char* text, float size, Color color,
                    Vector2 box, Vector2 at) {
    engine::Text* label = UiFactory::CreateText(name, parent, text, size, color);
    // The text must not catch touches meant for what lies under it.
    label->raycastTarget = false;
    label->rectTransform()->SetSizeDelta(box).SetAnchoredPosition(at);
    return label;
}

void BigCaption(engine::Button& button, float size) {
    // The caption is looked up among the button's children; a button without one is left as it is.
    if (auto* caption = button.gameObject()->GetComponentInChildren<engine::Text>();
        caption != nullptr) {
        caption->fontSize = size;
        caption->bold = true;
    }
}

}  // namespace

RatePanel* BuildRateCanvas() {
    engine::Canvas* canvas = UiFactory::CreateCanvas("RateCanvas", SORTING_ORDER);
    GameObject* root = canvas->gameObject();
    root->AddComponent<engine::CanvasGroup>();
    UiFactory::CreateImage("Dim", root, DIM)->rectTransform()->Stretch();

    engine::Image* card = UiFactory::CreateImage(
        "Card", root, CARD, Sprite::Shape("Card", Sprite::Kind::RoundedRectangle, 48.0f));
    card->rectTransform()->SetSizeDelta({960.0f, 840.0f}).SetAnchoredPosition({0.0f, 40.0f});
    GameObject* cardObject = card->gameObject();

    Label("Title", cardObject, "ENJOYING IT?", 96.0f, Color::white(), {900.0f, 130.0f},
          {0.0f, 290.0f})
        ->bold = true;
    Label("Hint", cardObject, "Tap the stars to rate us", 46.0f, Color(0.8f, 0.85f, 1.0f),
          {900.0f, 80.0f}, {0.0f, 185.0f});

    // Added before the stars, because the loop hands this reference to their buttons and fills the
    // panel's list.
    auto* panel = root->AddComponent<RatePanel>();
    const engine::Ref<RatePanel> self(panel);
    for (int star = 1; star <= RatePanel::MAX_STARS; ++star) {
        // The star's place in the row, the middle one at the centre.
        const float x = static_cast<float>(star - (RatePanel::MAX_STARS + 1) / 2) * STAR_STEP;
        engine::Image* unlit =
            UiFactory::CreateImage("Star" + std::to_string(star), cardObject, UNLIT, StarSprite());
        unlit->rectTransform()
            ->SetSizeDelta({STAR_SIZE, STAR_SIZE})
            .SetAnchoredPosition({x, STAR_ROW_Y});
        auto* button = unlit->gameObject()->AddComponent<engine::Button>();
        // The number is captured by value, so each button keeps its own after the loop has moved
        // on.
        button->onClick.AddListener([self, star] {
            if (self) {
                self->OnClickStar(star);
            }
        });
        engine::Image* lit = UiFactory::CreateImage("Lit", unlit->gameObject(), GOLD, StarSprite());
        // The lit star covers its button completely, so it has to let the taps through or a lit
        // star could not be chosen again.
        lit->raycastTarget = false;
        lit->rectTransform()->Stretch();
        lit->gameObject()->SetActive(false);
        // The order matters: LightStars takes the entry at index 0 for star 1, and so on.
        panel->stars.emplace_back(lit->gameObject());
    }

    engine::Button* rate = UiFactory::CreateButton("Rate", cardObject, "RATE", Color::white());
    // Kept for the panel, which fades this image until a star is chosen and then sets it to white.
    auto* background = rate->gameObject()->GetComponent<engine::Image>();
    background->sprite = RateButtonSprite();
    // Waiting for a star shows in the background's own fading, not in a grey tint over it.
    rate->colors.disabledColor = Color::white();
    engine::RectTransform::Of(*rate->gameObject())
        ->SetSizeDelta({640.0f, 190.0f})
        .SetAnchoredPosition({0.0f, -225.0f});
    BigCaption(*rate, 84.0f);
    rate->onClick.AddListener([self] {
        if (self) {
            self->OnClickRate();
        }
    });

    engine::Button* close = UiFactory::CreateButton("RateClose", cardObject, "X", CLOSE);
    close->gameObject()->GetComponent<engine::Image>()->sprite =
        Sprite::Shape("Round", Sprite::Kind::Ellipse);
    // Hangs slightly over the card's corner: the right edge is at 420 + 75 = 495 against 480, the
    // top at 360 + 75 = 435 against 420.
    engine::RectTransform::Of(*close->gameObject())
        ->SetSizeDelta({150.0f, 150.0f})
        .SetAnchoredPosition({420.0f, 360.0f});
    BigCaption(*close, 72.0f);
    close->onClick.AddListener([self] {
        if (self) {
            self->OnClickClose();
        }
    });

    auto* animator = root->AddComponent<engine::Animator>();
    // The end-of-match screen below runs on real time too.
    animator->unscaledTime = true;
    // Both clips take DISAPPEAR_SECONDS, which RatePanel::Closing also waits before it switches
    // the object off; a longer closing clip would be cut short.
    animator->AddState(PanelClip("Appear", 0.0f, 1.0f, RatePanel::DISAPPEAR_SECONDS, CARD_SMALLEST,
                                 engine::Ease::OutBack));
    animator->AddState(PanelClip("Disappear", 1.0f, 0.0f, RatePanel::DISAPPEAR_SECONDS,
                                 CARD_SMALLEST, engine::Ease::InQuad));

    // The panel tests these references before use, so one left unset shows no error, just a button
    // or a clip that does not react.
    panel->buttonRate = rate;
    panel->buttonRateBG = background;
    panel->animator = animator;
    return panel;
}
