/*
 * Builds the whole object tree of the end screen in code and hands the screen component a
 * reference to each part it later writes to, shows or hides. Small helpers make labels, patches,
 * rows and step bars, and BuildGameEndCanvas puts them together from back to front. The order
 * matters: the root stays inactive until every reference is set and the screen is hidden, because
 * activating it sets the component going. Touches pass through all the pictures and labels made
 * here except those of the buttons and the backdrop.
 */
#include "screens/end/GameEndCanvas.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "match/view/MapPictures.h"
#include "screens/effects/ScreenPalette.h"
#include "screens/end/GameEndUI.h"
#include "screens/end/ScoreboardElement.h"

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Sprite;
using engine::TextAnchor;
using engine::UiFactory;
using engine::Vector2;

namespace {

// Over the revive offer (which fades out as this comes in), under the rating panel.
constexpr int SORTING_ORDER = 30;
// Nearly opaque: the match goes on behind a defeat, and its clock and names would show through.
constexpr Color BACKDROP{0.04f, 0.05f, 0.1f, 0.97f};
using palette::CARD;
// White at 8% only lightens what lies behind it, so the box keeps the tint of the backdrop.
constexpr Color PILL{1.0f, 1.0f, 1.0f, 0.08f};
using palette::GOLD;
constexpr Color PALE{0.78f, 0.83f, 1.0f};
using palette::GREEN;
constexpr Color CONTINUE{0.28f, 0.34f, 0.55f};
constexpr Color TRACK{0.0f, 0.0f, 0.0f, 0.45f};
constexpr Color DOT{1.0f, 1.0f, 1.0f, 0.9f};

constexpr float WIDTH = 960.0f;
constexpr float ROW_HEIGHT = 54.0f;
constexpr float ROW_GAP = 6.0f;
// The upper edge of the first row. Rows take 60 units each, so twelve end at -184, above the
// progress block, whose upper edge is at -215; a thirteenth would reach down to -244 and run into
// it.
constexpr float ROWS_TOP = 530.0f;
// The round ends and the dots are sized from the height: 40 gives a corner radius of 20 and dots
// 28 across.
constexpr Vector2 BAR_SIZE{560.0f, 40.0f};
// The card settles in from a little smaller once the screen has turned opaque.
constexpr float CARD_SMALLEST = 0.9f;
constexpr float CARD_SECONDS = 0.3f;

// One line of bold text that never wraps, so a text wider than `size` does not grow a second line.
// It takes no touches, which would otherwise stop at the label instead of reaching what is behind
// it.
engine::Text* Label(const char* name, GameObject* parent, std::string text, float fontSize,
                    Color color, Vector2 size, Vector2 at,
                    TextAnchor alignment = TextAnchor::MiddleCenter) {
    engine::Text* label = UiFactory::CreateText(name, parent, std::move(text), fontSize, color);
    label->raycastTarget = false;
    label->bold = true;
    label->wrap = false;
    label->alignment = alignment;
    label->rectTransform()->SetSizeDelta(size).SetAnchoredPosition(at);
    return label;
}

// A rounded rectangle for decoration. `name` serves both the object and its shape, and like a
// label it takes no touches.
engine::Image* Patch(const char* name, GameObject* parent, Color color, Vector2 size, Vector2 at,
                     float cornerRadius) {
    engine::Image* patch = UiFactory::CreateImage(
        name, parent, color, Sprite::Shape(name, Sprite::Kind::RoundedRectangle, cornerRadius));
    patch->raycastTarget = false;
    patch->rectTransform()->SetSizeDelta(size).SetAnchoredPosition(at);
    return patch;
}

// A small box with a caption over a big number; the number's text.
engine::Text* Stat(const char* name, GameObject* parent, const char* caption, float x,
                   Color valueColor) {
    // The three boxes stand at x -330, 0 and 330. At 300 wide they leave gaps of 30 and span -480
    // to 480, exactly WIDTH.
    GameObject* box = Patch(name, parent, PILL, {300.0f, 130.0f}, {x, 660.0f}, 28.0f)->gameObject();
    Label("Caption", box, caption, 34.0f, PALE, {300.0f, 44.0f}, {0.0f, 36.0f});
    return Label("Value", box, "0", 64.0f, valueColor, {300.0f, 80.0f}, {0.0f, -18.0f});
}

// One line of the ranking. The rank number is written here for good, since a row stands for a
// place; name, kills and background are handed to the row's component, which fills them when a
// character takes that place.
ScoreboardElement* Row(GameObject* parent, int index) {
    const std::string name = "Row" + std::to_string(index + 1);
    // The centre of the row: 530 - 27 = 503 for index 0, 443 for index 1, and so on down in steps
    // of 60.
    const float y =
        ROWS_TOP - ROW_HEIGHT * 0.5f - static_cast<float>(index) * (ROW_HEIGHT + ROW_GAP);
    engine::Image* back = Patch(name.c_str(), parent, ScoreboardElement::BOT_BACKGROUND,
                                {WIDTH, ROW_HEIGHT}, {0.0f, y}, 14.0f);
    GameObject* row = back->gameObject();
    // The columns share the width without touching: the rank spans -470 to -380, the name -360 to
    // 300, and the kills 320 to 460.
    Label("Rank", row, std::to_string(index + 1), 38.0f, GOLD, {90.0f, ROW_HEIGHT},
          {-WIDTH * 0.5f + 55.0f, 0.0f});
    engine::Text* characterName =
        Label("Name", row, "", 40.0f, Color::white(), {WIDTH - 300.0f, ROW_HEIGHT}, {-30.0f, 0.0f},
              TextAnchor::MiddleLeft);
    engine::Text* kills = Label("Kills", row, "0", 40.0f, Color::white(), {140.0f, ROW_HEIGHT},
                                {WIDTH * 0.5f - 90.0f, 0.0f}, TextAnchor::MiddleRight);
    auto* element = row->AddComponent<ScoreboardElement>();
    element->textCharacterName = characterName;
    element->textKill = kills;
    element->background = back;
    return element;
}

// A bar of `steps` wins, a dot at each step, filled from the left by its slider's value.
engine::Slider* StepBar(const char* name, GameObject* parent, int steps) {
    // The holder carries both the track and the dots, so switching it off hides the whole bar. The
    // returned slider sits one level below it, on the track.
    GameObject* holder = RectTransform::Create(name, parent)->gameObject();
    RectTransform::Of(*holder)->SetSizeDelta(BAR_SIZE).SetAnchoredPosition({90.0f, -30.0f});
    engine::Image* track = Patch("Track", holder, TRACK, BAR_SIZE, {}, BAR_SIZE.y * 0.5f);
    engine::Image* fill = UiFactory::CreateImage(
        "Fill", track->gameObject(), GOLD,
        Sprite::Shape("Fill", Sprite::Kind::RoundedRectangle, BAR_SIZE.y * 0.5f));
    fill->raycastTarget = false;
    fill->rectTransform()->Stretch();
    // The dots are made after the track so that they lie over the fill.
    for (int i = 1; i <= steps; ++i) {
        // Five steps put the anchors at 0.2, 0.4 and so on up to 1. The shift of 20 to the left
        // keeps the last dot inside the round end, and at one win the fill is 112 wide and just
        // covers the first dot, which spans 78 to 106.
        const float at = static_cast<float>(i) / static_cast<float>(steps);
        engine::Image* dot =
            UiFactory::CreateImage("Dot", holder, DOT, Sprite::Shape("Dot", Sprite::Kind::Ellipse));
        dot->raycastTarget = false;
        dot->rectTransform()
            ->SetAnchors({at, 0.5f}, {at, 0.5f})
            .SetSizeDelta({BAR_SIZE.y * 0.7f, BAR_SIZE.y * 0.7f})
            .SetAnchoredPosition({-BAR_SIZE.y * 0.5f, 0.0f});
    }
    auto* slider = track->gameObject()->AddComponent<engine::Slider>();
    slider->fillRect = fill->rectTransform();
    // It shows progress; the player does not drag it.
    slider->transition = engine::Selectable::Transition::None;
    slider->SetInteractable(false);
    return slider;
}

// Builds the block for the way to the next map and stores its parts in `screen`. It only fills in
// references; which bar, picture and notice are seen is decided when the result is shown.
void ProgressBlock(GameObject* card, GameEndUI& screen) {
    engine::Image* block =
        Patch("PanelProgress", card, CARD, {WIDTH, 230.0f}, {0.0f, -330.0f}, 36.0f);
    GameObject* object = block->gameObject();
    screen.panelProgress = object;

    engine::Image* back = UiFactory::CreateImage("ImageBGMap", object, Color::white());
    back->raycastTarget = false;
    back->rectTransform()->SetSizeDelta({200.0f, 200.0f}).SetAnchoredPosition({-355.0f, 0.0f});
    // A child of the background and 18 units smaller, which leaves a frame of 9 on each side.
    engine::Image* map = UiFactory::CreateImage("ImageMap", back->gameObject(), Color::white());
    map->raycastTarget = false;
    map->preserveAspect = true;
    map->rectTransform()->SetSizeDelta({182.0f, 182.0f});
    screen.imageBGMap = back;
    screen.imageMap = map;
    // Both looks are set now: the result opens with the off pictures and changes to the on ones
    // after a level-up.
    screen.mapOnSprites = MapPictures(true);
    screen.mapOffSprites = MapPictures(false);
    screen.bgOn = MapPictureBackground(true);
    screen.bgOff = MapPictureBackground(false);

    Label("TextNext", object, "NEXT MAP", 44.0f, PALE, {BAR_SIZE.x, 60.0f}, {90.0f, 40.0f});
    // Both bars lie in the same spot, and the screen switches on the one that fits the level.
    // Their step counts must agree with the wins per level that the screen divides by.
    engine::Slider* two = StepBar("2Dot", object, 2);
    engine::Slider* five = StepBar("5Dot", object, 5);
    screen.sliderProgressFor2Dot = two;
    screen.sliderProgress = five;
    // The slider's parent is the holder, so hiding it takes the dots away too; the track alone
    // would leave them behind.
    screen._2Dot = two->gameObject()->parent();
    screen._5Dot = five->gameObject()->parent();

    // Over the top edge of the block, where the eye is after the bar has filled.
    engine::Image* notice =
        Patch("PanelWinNoti", object, GOLD, {620.0f, 76.0f}, {90.0f, 115.0f}, 38.0f);
    Label("Text", notice->gameObject(), "NEW MAP UNLOCKED!", 44.0f, Color(0.25f, 0.14f, 0.0f),
          {620.0f, 76.0f}, {});
    screen.panelWinNoti = notice->gameObject();
}

// A button centred across the screen, so only its height on the screen is given. The caption is
// looked up among its children to set its size and weight.
engine::Button* BigButton(const char* name, GameObject* parent, const char* label, Color color,
                          Vector2 size, float y, float fontSize) {
    engine::Button* button = UiFactory::CreateButton(name, parent, label, color);
    RectTransform::Of(*button->gameObject())->SetSizeDelta(size).SetAnchoredPosition({0.0f, y});
    if (auto* text = button->gameObject()->GetComponentInChildren<engine::Text>();
        text != nullptr) {
        text->fontSize = fontSize;
        text->bold = true;
    }
    return button;
}

}  // namespace

// Returns the screen component, which lives on the canvas object. `rows` should be no less than
// the level's player count: the first one out takes the row of that number, and without such a row
// it is only logged.
GameEndUI* BuildGameEndCanvas(int rows) {
    engine::Canvas* canvas = UiFactory::CreateCanvas("GameEndCanvas", SORTING_ORDER);
    GameObject* root = canvas->gameObject();
    // Put together while inactive: the screen hides its rows and takes its first row to fill
    // when it comes alive, so it needs them all by then.
    root->SetActive(false);
    // On the root, so that one alpha and one touch switch govern backdrop, card and buttons
    // together.
    auto* group = root->AddComponent<engine::CanvasGroup>();
    UiFactory::CreateImage("Backdrop", root, BACKDROP)->rectTransform()->Stretch();
    // The card is kept apart from the backdrop so that the opening clip can scale the contents
    // while the backdrop goes on covering the full screen.
    GameObject* card = RectTransform::Create("Card", root)->gameObject();
    RectTransform::Of(*card)->Stretch();

    auto* screen = root->AddComponent<GameEndUI>();
    screen->canvasGroup = group;
    screen->textTitle = Label("TextTitle", card, "", 150.0f, GOLD, {WIDTH, 190.0f}, {0.0f, 840.0f});
    screen->textKill = Stat("Kills", card, "KILLS", -330.0f, Color::white());
    screen->textKillingSpree = Stat("Spree", card, "BEST SPREE", 0.0f, Color::white());
    screen->textCoinEarn = Stat("Coins", card, "COINS", 330.0f, GOLD);

    Label("HeaderName", card, "PLAYER", 32.0f, PALE, {400.0f, 40.0f},
          {-WIDTH * 0.5f + 310.0f, ROWS_TOP + 28.0f}, TextAnchor::MiddleLeft);
    // Its right edge is at 460, the same as that of the kills in the rows below.
    Label("HeaderKills", card, "KILLS", 32.0f, PALE, {200.0f, 40.0f},
          {WIDTH * 0.5f - 120.0f, ROWS_TOP + 28.0f}, TextAnchor::MiddleRight);
    GameObject* ranking = RectTransform::Create("Ranking", card)->gameObject();
    RectTransform::Of(*ranking)->Stretch();
    // Index 0 is first place. The screen fills the list from its far end, so the rows must be
    // added in this order.
    for (int i = 0; i < rows; ++i) {
        screen->elements.emplace_back(Row(ranking, i));
    }

    ProgressBlock(card, *screen);

    engine::Button* doubleCoins = BigButton("DoubleCoins", card, "\u25B6  DOUBLE COINS", GREEN,
                                            {800.0f, 160.0f}, -570.0f, 66.0f);
    engine::Button* next =
        BigButton("Continue", card, "CONTINUE", CONTINUE, {580.0f, 120.0f}, -750.0f, 54.0f);
    // The listeners hold a checked reference instead of the bare pointer, so a click after the
    // screen is gone does nothing.
    const engine::Ref<GameEndUI> ref(screen);
    doubleCoins->onClick.AddListener([ref] {
        if (ref) {
            ref->OnClickWatchAds();
        }
    });
    next->onClick.AddListener([ref] {
        if (ref) {
            ref->OnClickContinue();
        }
    });

    auto* animator = root->AddComponent<engine::Animator>();
    // The screen may come while the arena is paused (the player's last chance ran out).
    animator->unscaledTime = true;
    // The clip finds its target by the name "Card", so the two must stay the same. It waits as
    // long as the fade does, and OutBack carries the card slightly past full size before it
    // settles.
    animator->AddState(engine::AnimationClip{
        "Appear",
        {{engine::AnimationTrack::Property::Scale, "Card", CARD_SMALLEST, 1.0f, CARD_SECONDS,
          GameEndUI::ANIMATION_DELAY, engine::Ease::OutBack}}});
    screen->animator = animator;
    // Hiding needs the canvas group set above, and comes before activation so that the screen is
    // not seen for a frame. From then on it is active but invisible, and can rank the fallen while
    // the match runs.
    screen->Hide();
    root->SetActive(true);
    return screen;
}
