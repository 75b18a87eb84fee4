/*
 * Builds the main menu's objects in code and connects them to the GameMenuUI component that runs
 * them. BuildMainMenu makes the menu first, then calls helpers that lay out the parts of the
 * screen and store references to what the menu needs in its public fields. Control comes back
 * through the shop and play buttons, whose listeners call the menu's click methods. The menu's
 * object and its canvas stay inactive while they are filled, and the menu's object is activated
 * last, once its fields are set. Flying coins get a second canvas with a sorting order of its own.
 */
#include "screens/menu/MenuCanvas.h"

#include <string>

#include "ads/orbi/OrbiTemplates.h"
#include "data/DataManager.h"
#include "data/SkinType.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Colors.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "match/view/MapPictures.h"
#include "screens/effects/ButtonBreath.h"
#include "screens/menu/GameMenuUI.h"
#include "screens/menu/MenuPictures.h"
#include "screens/menu/MenuWidgets.h"
#include "screens/menu/StartCanvas.h"
#include "screens/shop/ShopCanvas.h"

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Sprite;
using engine::UiFactory;
using engine::Vector2;
using engine::Vector3;
using namespace menu_widgets;

namespace {

// Over the menu, the start panel and the shop.
constexpr int COIN_SORTING_ORDER = 40;
// Shared by both camera places, so going from menu to shop moves the camera only along z, from
// -2.25 to -3.45, a shift of 1.2.
constexpr float CAMERA_HEIGHT = 30.0f;
// The character in the upper half of the screen; with the shop open, higher up, over the
// shop's sheet.
constexpr Vector3 CAMERA_AT_MENU{0.0f, CAMERA_HEIGHT, -2.25f};
constexpr Vector3 CAMERA_AT_SHOP{0.0f, CAMERA_HEIGHT, -3.45f};
// About the y axis only: at 30 degrees per second a full turn takes 12 seconds.
constexpr Vector3 MODEL_TURN_SPEED{0.0f, 30.0f, 0.0f};
// Long enough for most names, short enough for the tag over a character in a match.
constexpr int NAME_LENGTH = 12;
// The size at scale 1. The flight scales it, so a coin at scale 0.9 is 75.6 wide and at 1.25 it is
// 105.
constexpr Vector2 COIN_SIZE{84.0f, 84.0f};
// White at 16 percent, so the empty part of a bar takes its tone from the card behind it.
constexpr Color TRACK{1.0f, 1.0f, 1.0f, 0.16f};
constexpr Color STEP_MARK{0.1f, 0.12f, 0.24f};

// Anchor and pivot share the same corner, so the position is the gap between that corner of the
// screen and the same corner of the element, whatever the element's size. Inward is negative x on
// the right and positive x on the left: a 600 wide element on the left covers 40 to 640.
RectTransform* TopCorner(RectTransform* element, bool right, Vector2 size) {
    const float x = right ? 1.0f : 0.0f;
    element->SetAnchors({x, 1.0f}, {x, 1.0f})
        .SetPivot({x, 1.0f})
        .SetSizeDelta(size)
        .SetAnchoredPosition({right ? -40.0f : 40.0f, -48.0f});
    return element;
}

// The background carries the InputField and is what a tap hits; the two texts inside it ignore
// raycasts so they don't take the tap. Both come from the same lambda, so the hint and the typed
// name share one size, inset and alignment and begin at the same spot.
engine::InputField* NameField(GameObject* root) {
    engine::Image* back = UiFactory::CreateImage(
        "NameField", root, CARD, Sprite::Shape("Field", Sprite::Kind::RoundedRectangle, 36.0f));
    TopCorner(back->rectTransform(), false, {600.0f, 120.0f});
    GameObject* object = back->gameObject();
    auto* field = object->AddComponent<engine::InputField>();
    field->characterLimit = NAME_LENGTH;
    const auto line = [object](const char* name, const char* text, Color color) {
        engine::Text* label = UiFactory::CreateText(name, object, text, 54.0f, color);
        label->alignment = engine::TextAnchor::MiddleLeft;
        label->wrap = false;
        label->raycastTarget = false;
        // An inset of 40 on both sides leaves 520 of the field's 600 for the text, which stays on
        // one line because wrapping is off.
        label->rectTransform()->Stretch().SetOffsets({40.0f, 0.0f}, {-40.0f, 0.0f});
        return label;
    };
    field->textComponent = line("Text", "", Color::white());
    field->placeholder = line("Placeholder", "Your name", engine::WithAlpha(PALE, 0.55f));
    return field;
}

// Gives the menu the text it counts in and the place where flying coins land.
void CoinCounter(GameObject* root, GameMenuUI& menu) {
    engine::Image* pill = UiFactory::CreateImage(
        "CoinCounter", root, CARD, Sprite::Shape("Pill", Sprite::Kind::RoundedRectangle, 60.0f));
    pill->raycastTarget = false;
    TopCorner(pill->rectTransform(), true, {380.0f, 120.0f});
    engine::Image* icon = Picture("CoinIcon", pill->gameObject(), GOLD, {96.0f, 96.0f}, {});
    icon->sprite = CoinSprite();
    icon->rectTransform()->SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f}).SetAnchoredPosition({66.0f, 0});
    engine::Text* count = Label("CoinText", pill->gameObject(), "0", 66.0f, Color::white(), {}, {});
    count->bold = true;
    count->alignment = engine::TextAnchor::MiddleRight;
    // The text begins 130 from the pill's left edge to leave room for the icon, and is
    // right-aligned, so a growing number extends to the left while its last digit stays in place.
    count->rectTransform()->Stretch().SetOffsets({130.0f, 0.0f}, {-40.0f, 0.0f});
    menu.coinText = count;
    // The target is the icon, not the whole pill, so coins end their flight on the coin picture.
    menu.targetT = icon->rectTransform();
}

// A bar of `steps` equal steps, filled from the left up to the slider's value.
engine::Slider* StepBar(const char* name, GameObject* parent, int steps) {
    // The corner radius below is half the height, 22, which makes the ends of the bar half
    // circles.
    constexpr Vector2 SIZE{540.0f, 44.0f};
    engine::Image* track = UiFactory::CreateImage(
        name, parent, TRACK, Sprite::Shape("Track", Sprite::Kind::RoundedRectangle, SIZE.y / 2));
    track->raycastTarget = false;
    track->rectTransform()->SetSizeDelta(SIZE).SetAnchoredPosition({0.0f, -30.0f});
    GameObject* object = track->gameObject();
    engine::Image* fill = UiFactory::CreateImage(
        "Fill", object, GOLD, Sprite::Shape("Fill", Sprite::Kind::RoundedRectangle, SIZE.y / 2));
    fill->raycastTarget = false;
    fill->rectTransform()->Stretch();
    // Marks stand only between steps, not at the ends: 5 steps give marks at 0.2, 0.4, 0.6 and 0.8
    // of the width, 2 steps a single one at 0.5. Anchoring them by fraction keeps them right if
    // the width changes.
    for (int i = 1; i < steps; ++i) {
        const float at = static_cast<float>(i) / static_cast<float>(steps);
        engine::Image* mark = Picture("Step", object, STEP_MARK, {10.0f, SIZE.y}, {});
        mark->rectTransform()->SetAnchors({at, 0.5f}, {at, 0.5f});
    }
    auto* slider = object->AddComponent<engine::Slider>();
    slider->fillRect = fill->rectTransform();
    // It shows progress; the player does not drag it.
    slider->transition = engine::Selectable::Transition::None;
    slider->SetInteractable(false);
    return slider;
}

// The picture is on the left and the texts on the right. Measured from the middle of the 980 wide
// card, the map tile covers -450 to -190 and the text column -100 to 460.
void ProgressCard(GameObject* root, GameMenuUI& menu) {
    engine::Image* card = UiFactory::CreateImage(
        "ProgressCard", root, CARD, Sprite::Shape("Card", Sprite::Kind::RoundedRectangle, 48.0f));
    card->raycastTarget = false;
    card->rectTransform()->SetSizeDelta({980.0f, 300.0f}).SetAnchoredPosition({0.0f, -60.0f});
    GameObject* cardObject = card->gameObject();

    engine::Image* back =
        Picture("MapCard", cardObject, Color::white(), {260.0f, 260.0f}, {-320.0f, 0.0f});
    back->sprite = MapPictureBackground(true);
    engine::Image* map =
        Picture("ImageMap", back->gameObject(), Color::white(), {236.0f, 236.0f}, {});
    // The 236 box leaves a border of 12 inside the 260 tile; a picture that isn't square is fitted
    // into the box instead of being stretched.
    map->preserveAspect = true;
    menu.imageMap = map;
    // If loading throws, the assignment never happens and mapSprites stays empty, so code that
    // picks a picture by level must cope with an empty list.
    try {
        menu.mapSprites = MapPictures(true);
    } catch (const std::exception& e) {
        // The menu still works without the picture.
        engine::Log::Error("The menu has no map pictures: {}", e.what());
    }

    // Without a DataManager the label reads "LEVEL " with no number. The text is written once,
    // here, and no reference to it is kept in the menu.
    const DataManager* data = DataManager::HasInstance() ? DataManager::Instance() : nullptr;
    const std::string level = data != nullptr ? std::to_string(data->Level()) : "";
    Label("TextLevel", cardObject, "LEVEL " + level, 72.0f, Color::white(), {560.0f, 100.0f},
          {180.0f, 70.0f})
        ->bold = true;

    // The caption and both bars share this parent, so the menu can hide the progress as a whole
    // while the level and the map picture stay.
    RectTransform* progress = RectTransform::Create("PanelProgress", cardObject);
    progress->SetSizeDelta({560.0f, 130.0f}).SetAnchoredPosition({180.0f, -50.0f});
    GameObject* progressObject = progress->gameObject();
    Label("TextNext", progressObject, "NEXT LEVEL", 40.0f, PALE, {560.0f, 50.0f}, {0.0f, 30.0f});
    menu.panelProgress = progressObject;
    // Both bars have the same size and place, so only one should be active at a time. The menu
    // gets each bar's object as well as its slider, to switch one and fill the other.
    menu.sliderProgressFor2Dot = StepBar("_2Dot", progressObject, 2);
    menu._2Dot = menu.sliderProgressFor2Dot->gameObject();
    menu.sliderProgress = StepBar("_5Dot", progressObject, 5);
    menu._5Dot = menu.sliderProgress->gameObject();
}

void Buttons(GameObject* root, GameMenuUI& menu) {
    // The listeners hold a Ref and test it on each click, so a click that comes when the menu is
    // gone does nothing.
    const engine::Ref<GameMenuUI> self(&menu);
    MenuButton("SkinShop", root, "SKINS", PURPLE, {460.0f, 170.0f}, {-250.0f, -330.0f}, [self] {
        if (self) {
            // The cast relies on SkinType matching the numbers the menu expects: 0 for skins, 1
            // for hats.
            self->OnClickOpenSkinPanel(static_cast<int>(SkinType::Skin));
        }
    });
    MenuButton("HatShop", root, "HATS", BLUE, {460.0f, 170.0f}, {250.0f, -330.0f}, [self] {
        if (self) {
            self->OnClickOpenSkinPanel(static_cast<int>(SkinType::Hat));
        }
    });
    // The pulse on a holder, the press on the button: each has the scale to itself.
    RectTransform* holder = RectTransform::Create("PlayHolder", root);
    holder->SetSizeDelta({820.0f, 230.0f}).SetAnchoredPosition({0.0f, -650.0f});
    auto* breath = holder->gameObject()->AddComponent<ButtonBreath>();
    breath->scale = 1.06f;
    breath->speed = 0.12f;
    engine::Button* play =
        MenuButton("Play", holder->gameObject(), "PLAY", GREEN, {820.0f, 230.0f}, {}, [self] {
            if (self) {
                self->OnClickPlay();
            }
        });
    menu.playButton = RectTransform::Of(*play->gameObject());
}

// The in-house icon in the top right corner under the coin counter, clear of the character,
// the shops and the play button.
void PromoIcon(GameObject* root) {
    // Placed like TopCorner, but without setting a size, so the icon keeps the one BuildAdsIcon
    // gave it. The counter ends 168 below the top edge (48 + 120), so starting at 210 leaves a gap
    // of 42.
    RectTransform::Of(*BuildAdsIcon(root))
        ->SetAnchors({1.0f, 1.0f}, {1.0f, 1.0f})
        .SetPivot({1.0f, 1.0f})
        .SetAnchoredPosition({-40.0f, -210.0f});
}

// The function dresses each new coin object. Coins ignore raycasts, so they don't block the
// buttons they fly over.
engine::Template CoinTemplate() {
    return {"Coin", [](GameObject& object) {
                RectTransform::Of(object)->SetSizeDelta(COIN_SIZE);
                auto* image = object.AddComponent<engine::Image>();
                image->sprite = CoinSprite();
                image->color = GOLD;
                image->raycastTarget = false;
            }};
}

}  // namespace

GameMenuUI* BuildMainMenu() {
    GameObject* stage = GameObject::Create("GameMenuUI");
    // Set up while inactive: the menu starts once everything is in place.
    stage->SetActive(false);
    // The model hangs below this object at MODEL_POSITION, which the object's scale multiplies, so
    // the scaled offset is taken off first. With 1.8 the stage goes to (0, 1.224, 19.35), and the
    // model at (0, -1.224, -19.35) from it lands on MENU_MODEL_SPOT.
    stage->transform().SetPosition(MENU_MODEL_SPOT - GameMenuUI::MODEL_POSITION * MENU_MODEL_SIZE);
    stage->transform().SetLocalScale(Vector3::one() * MENU_MODEL_SIZE);
    auto* menu = stage->AddComponent<GameMenuUI>();
    menu->posCamZoomIn = CAMERA_AT_MENU;
    menu->posCamZoomOut = CAMERA_AT_SHOP;
    menu->modelTurnSpeed = MODEL_TURN_SPEED;
    menu->panelSkin = SkinPanelTemplate();
    menu->panelStart = StartPanelTemplate();
    menu->fXGO = CoinTemplate();

    GameObject* root = UiFactory::CreateCanvas("MenuCanvas")->gameObject();
    // Several components below, such as the InputField and ButtonBreath, get their settings only
    // after AddComponent; the inactive root keeps them from starting before that.
    root->SetActive(false);
    menu->inputFieldName = NameField(root);
    CoinCounter(root, *menu);
    ProgressCard(root, *menu);
    Buttons(root, *menu);
    PromoIcon(root);
    root->SetActive(true);

    // Must be ready before the stage is activated, as the menu may send last match's coins flying
    // when it starts.
    GameObject* coins = UiFactory::CreateCanvas("CoinCanvas", COIN_SORTING_ORDER)->gameObject();
    RectTransform* layer = RectTransform::Create("CoinLayer", coins);
    layer->Stretch();
    menu->fxLayer = layer;

    stage->SetActive(true);
    return menu;
}
