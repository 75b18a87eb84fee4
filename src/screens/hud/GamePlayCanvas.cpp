/*
 * Builds the match overlay in code: a full-screen touch layer, two boxes in the corner and three
 * panels around the middle, then a GamePlayUI that receives references to the parts it changes.
 * Nothing here switches a panel on or off; that is left to GamePlayUI, which also replaces the
 * starting texts of the clock and the head count.
 */
#include "screens/hud/GamePlayCanvas.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "screens/effects/ScreenPalette.h"
#include "screens/hud/GamePlayUI.h"

using engine::Color;
using engine::GameObject;
using engine::Sprite;
using engine::UiFactory;
using engine::Vector2;

namespace {

// Over the arena, under the revive offer.
constexpr int SORTING_ORDER = 10;
constexpr Color PILL{0.05f, 0.06f, 0.12f, 0.55f};
using palette::GOLD;
constexpr Color PALE{0.86f, 0.9f, 1.0f};
constexpr float MARGIN = 40.0f;

// A rounded dark patch that keeps white text readable over any floor.
GameObject* Pill(const char* name, GameObject* parent, Vector2 size) {
    // A corner radius of half the height makes the short sides full half circles: the clock, 140
    // high, gets a radius of 70.
    engine::Image* back = UiFactory::CreateImage(
        name, parent, PILL, Sprite::Shape(name, Sprite::Kind::RoundedRectangle, size.y * 0.5f));
    // Patches and labels let touches through, so once the touch layer is off they do not block
    // steering that starts on top of them.
    back->raycastTarget = false;
    back->rectTransform()->SetSizeDelta(size);
    return back->gameObject();
}

engine::Text* Label(const char* name, GameObject* parent, std::string text, float fontSize,
                    Color color, Vector2 size, Vector2 at) {
    engine::Text* label = UiFactory::CreateText(name, parent, std::move(text), fontSize, color);
    label->raycastTarget = false;
    label->bold = true;
    label->rectTransform()->SetSizeDelta(size).SetAnchoredPosition(at);
    return label;
}

// Pinned to the top-left corner, `fromTop` canvas units down.
void PinTopLeft(GameObject* object, float fromTop) {
    // With anchor and pivot both in the top-left corner, the position is the distance between the
    // box's corner and the canvas's. Y points up, hence the minus: the clock lands at (40, -40).
    engine::RectTransform::Of(*object)
        ->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f})
        .SetPivot({0.0f, 1.0f})
        .SetAnchoredPosition({MARGIN, -fromTop});
}

}  // namespace

GamePlayUI* BuildGamePlayCanvas() {
    engine::Canvas* canvas = UiFactory::CreateCanvas("GamePlayCanvas", SORTING_ORDER);
    GameObject* root = canvas->gameObject();

    // Invisible, but it takes every touch before play.
    engine::Image* block = UiFactory::CreateImage("BlockRaycast", root, Color::clear());
    // The image is not made with Pill, so it stays a target for touches.
    block->rectTransform()->Stretch();

    GameObject* clock = Pill("Clock", root, {340.0f, 140.0f});
    PinTopLeft(clock, MARGIN);
    engine::Text* clockText = Label("TextCountDown", clock, "0:0", 100.0f, Color::white(),
                                    {340.0f, 140.0f}, {0.0f, 0.0f});

    GameObject* alive = Pill("Alive", root, {340.0f, 110.0f});
    // The clock ends 180 units down (40 + 140) and this box begins at 200, which leaves a gap of
    // 20. A taller clock needs a larger offset here.
    PinTopLeft(alive, MARGIN + 160.0f);
    // Caption and count sit left and right of the box's centre and stay within its half width of
    // 170: the caption reaches out to -160, the count to 160.
    Label("Caption", alive, "ALIVE", 36.0f, PALE, {130.0f, 110.0f}, {-95.0f, 0.0f});
    engine::Text* countText =
        Label("TextCountPlayer", alive, "0/0", 76.0f, GOLD, {200.0f, 110.0f}, {60.0f, 0.0f});

    // The upper-middle screen: below the corner boxes, above the countdown.
    GameObject* tutorial = Pill("PanelTutorial", root, {960.0f, 420.0f});
    engine::RectTransform::Of(*tutorial)->SetAnchoredPosition({0.0f, 380.0f});
    Label("Title", tutorial, "HOW TO PLAY", 60.0f, GOLD, {900.0f, 90.0f}, {0.0f, 140.0f});
    Label("Steer", tutorial, "Drag anywhere to run", 54.0f, Color::white(), {900.0f, 80.0f},
          {0.0f, 45.0f});
    Label("Slide", tutorial, "Let go to slide and knock them down", 54.0f, Color::white(),
          {900.0f, 80.0f}, {0.0f, -45.0f});
    Label("Items", tutorial, "Grab what falls from the sky", 54.0f, Color::white(), {900.0f, 80.0f},
          {0.0f, -135.0f});

    // The middle of the screen, well above the thumb.
    GameObject* wait = Pill("PanelWait", root, {820.0f, 170.0f});
    // The same centre as PanelStart, because the two take turns: the waiting text goes when the
    // countdown panel comes on.
    engine::RectTransform::Of(*wait)->SetAnchoredPosition({0.0f, -120.0f});
    Label("Text", wait, "Getting ready...", 72.0f, PALE, {800.0f, 170.0f}, {0.0f, 0.0f});

    GameObject* start = engine::RectTransform::Create("PanelStart", root)->gameObject();
    engine::RectTransform::Of(*start)
        ->SetSizeDelta({700.0f, 520.0f})
        .SetAnchoredPosition({0.0f, -120.0f});
    // Starts empty, so the panel can come on before the first count has arrived without showing a
    // wrong number.
    engine::Text* countDownText =
        Label("TextCountDownStart", start, "", 400.0f, GOLD, {700.0f, 520.0f}, {0.0f, 0.0f});

    auto* hud = root->AddComponent<GamePlayUI>();
    // GamePlayUI passes over a reference that is not set without any error, so a part left out
    // here would simply never change on screen.
    hud->blockRaycast = block->gameObject();
    hud->panelWait = wait;
    hud->panelStart = start;
    hud->panelTutorial = tutorial;
    hud->textCountDownStart = countDownText;
    hud->textCountPlayer = countText;
    hud->textCountDown = clockText;
    return hud;
}
