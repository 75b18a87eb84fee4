/*
 * Builds two UI scenes in code and registers their builder functions with the world. Each builder
 * creates a canvas and hangs its parts under the canvas's root object, sharing the palette and the
 * title helper. The loading builder also puts a LoadSceneController on that root and hands it the
 * canvas group, the bar's mask and the decorative objects.
 */
#include "foundation/startup/StartupScenes.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "foundation/startup/Initializer.h"
#include "foundation/startup/LoadSceneController.h"
#include "foundation/startup/LoadingText.h"
#include "foundation/startup/SceneController.h"

using engine::Color;
using engine::Sprite;
using engine::UiFactory;

namespace {

constexpr Color NIGHT{0.06f, 0.07f, 0.16f};
constexpr Color GOLD{1.0f, 0.78f, 0.2f};
constexpr Color PALE{0.75f, 0.8f, 1.0f};
// Above every screen of the game.
constexpr int OVERLAY_SORTING_ORDER = 1000;
// The bar's back, mask and fill all take this size, so a mask at full width uncovers exactly the
// whole fill.
constexpr float BAR_WIDTH = 720.0f;
constexpr float BAR_HEIGHT = 36.0f;

// Used by both scenes, so the title has the same size and offset in each. The text is returned
// because the loading scene lists its object as decor.
engine::Text* Title(engine::GameObject* parent) {
    engine::Text* title = UiFactory::CreateText("Title", parent, "SLIDE ARENA", 130.0f, GOLD);
    title->bold = true;
    title->rectTransform()->SetSizeDelta({1000.0f, 220.0f}).SetAnchoredPosition({0.0f, 260.0f});
    return title;
}

void BuildSplash(engine::Scene&) {
    engine::Canvas* canvas = UiFactory::CreateCanvas("Canvas");
    engine::GameObject* root = canvas->gameObject();
    UiFactory::CreateImage("Background", root, NIGHT)->rectTransform()->Stretch();
    Title(root);
    engine::Text* tagline = UiFactory::CreateText(
        "Tagline", root, "Lift your finger. Slide. Knock them down.", 44.0f, PALE);
    tagline->rectTransform()->SetSizeDelta({1000.0f, 80.0f}).SetAnchoredPosition({0.0f, 110.0f});
}

void BuildLoading(engine::Scene&) {
    engine::Canvas* canvas = UiFactory::CreateCanvas("LoadingCanvas", OVERLAY_SORTING_ORDER);
    engine::GameObject* root = canvas->gameObject();
    auto* group = root->AddComponent<engine::CanvasGroup>();
    // Fully transparent at first: the overlay stays unseen until the alpha of this group is
    // raised.
    group->alpha = 0.0f;
    // The background takes every touch, so nothing underneath reacts during a switch.
    UiFactory::CreateImage("Background", root, NIGHT)->rectTransform()->Stretch();

    engine::GameObject* planet =
        UiFactory::CreateImage("Planet", root, Color(0.35f, 0.3f, 0.85f),
                               Sprite::Shape("Planet", Sprite::Kind::Ellipse))
            ->gameObject();
    // Equal sides turn the ellipse sprite into a circle.
    engine::RectTransform::Of(*planet)
        ->SetSizeDelta({360.0f, 360.0f})
        .SetAnchoredPosition({0.0f, 420.0f});
    engine::GameObject* title = Title(root)->gameObject();

    engine::Image* back =
        UiFactory::CreateImage("BarBack", root, Color(1.0f, 1.0f, 1.0f, 0.15f),
                               Sprite::Shape("Bar", Sprite::Kind::RoundedRectangle, 18.0f));
    // The full-screen background already catches touches, so the bar need not.
    back->raycastTarget = false;
    back->rectTransform()
        ->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f})
        .SetSizeDelta({BAR_WIDTH, BAR_HEIGHT})
        .SetAnchoredPosition({0.0f, 320.0f});
    // The mask grows from the bar's left end and shows as much of the fill as its width.
    engine::RectTransform* mask = engine::RectTransform::Create("Mask", back->gameObject());
    // Anchors and pivot share the left middle, so a new width moves only the right edge: at 360
    // the mask covers the left half of the 720 bar.
    mask->SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f})
        .SetPivot({0.0f, 0.5f})
        .SetSizeDelta({BAR_WIDTH, BAR_HEIGHT})
        .SetAnchoredPosition({0.0f, 0.0f});
    mask->gameObject()->AddComponent<engine::RectMask2D>();
    engine::Image* fill =
        UiFactory::CreateImage("Fill", mask->gameObject(), GOLD,
                               Sprite::Shape("Bar", Sprite::Kind::RoundedRectangle, 18.0f));
    fill->raycastTarget = false;
    // The fill keeps its full width whatever the mask's, so a narrower mask crops it instead of
    // squeezing it.
    fill->rectTransform()
        ->SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f})
        .SetPivot({0.0f, 0.5f})
        .SetSizeDelta({BAR_WIDTH, BAR_HEIGHT})
        .SetAnchoredPosition({0.0f, 0.0f});

    engine::Text* caption = UiFactory::CreateText("LoadingText", root, "Loading", 52.0f, PALE);
    caption->alignment = engine::TextAnchor::MiddleLeft;
    // As wide as the bar and aligned left, so the text starts level with the bar's left end
    // however long it gets.
    caption->rectTransform()
        ->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f})
        .SetSizeDelta({BAR_WIDTH, 80.0f})
        .SetAnchoredPosition({0.0f, 400.0f});
    caption->gameObject()->AddComponent<LoadingText>();

    auto* controller = root->AddComponent<LoadSceneController>();
    // These are assigned after AddComponent has returned, so nothing the controller does while
    // being added can read them.
    controller->mask = mask;
    controller->canvasGroup = group;
    controller->decor = {planet, title};
}

}  // namespace

void RegisterStartupScenes(engine::World& world) {
    world.RegisterScene(Initializer::SPLASH_SCENE, BuildSplash);
    world.RegisterScene(SceneController::LOADING_SCENE, BuildLoading);
}
