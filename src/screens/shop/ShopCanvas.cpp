/*
 * Builds the shop panel in code and hands it out as a template. Build makes the canvas, the clips
 * and the SkinPanel component first, then the sheet with its grid, close button and two coin
 * buttons, storing in the panel a reference to each part it later changes. Tiles are not made
 * here: the panel receives BuildTile as its element template and instantiates it once per
 * catalogue entry in InitPanel. Prices and rewards likewise start as empty texts that InitPanel
 * fills. Button listeners hold a Ref to their component and test it before the call, so a press
 * after its removal does nothing.
 */
#include "screens/shop/ShopCanvas.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "screens/effects/PanelClips.h"
#include "screens/menu/MenuPictures.h"
#include "screens/menu/MenuWidgets.h"
#include "screens/shop/SkinPanel.h"
#include "screens/shop/SkinPanelElement.h"

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Sprite;
using engine::UiFactory;
using engine::Vector2;
using namespace menu_widgets;

namespace {

// Over the menu, under the start panel and the flying coins.
constexpr int SORTING_ORDER = 10;
constexpr Color SHEET{0.09f, 0.1f, 0.2f};
constexpr Color TILE{0.2f, 0.23f, 0.4f};
// Partly transparent, so a locked entry's picture still shows dimly through it.
constexpr Color LOCKED{0.03f, 0.03f, 0.08f, 0.62f};
constexpr Color GREY{0.42f, 0.44f, 0.52f};
// From the bottom of the screen up to under the character.
constexpr float SHEET_HEIGHT = 1300.0f;
// The strip at the bottom where a banner ad may show; nothing to press goes there.
constexpr float BANNER_ROOM = 150.0f;
// Both clips get this scale, so the sheet opens from and closes to the same size.
constexpr float SHEET_SMALLEST = 0.85f;
// How far the sheet reaches below the screen, hiding its lower rounded corners.
constexpr float SHEET_TUCK = 60.0f;
// Three columns take 3 * 290 + 2 * 30 = 930 units, which fits the 1000-wide view in Grid; a larger
// cell, gap or column count must stay within that width.
constexpr Vector2 CELL{290.0f, 290.0f};
constexpr float CELL_GAP = 30.0f;
constexpr int COLUMNS = 3;
constexpr Vector2 BUTTON_SIZE{470.0f, 200.0f};
// Positions on the sheet are from its centre, which lies this high over the screen's bottom.
constexpr float SHEET_CENTRE = (SHEET_HEIGHT - SHEET_TUCK) / 2.0f;
// With the present sizes SHEET_CENTRE is 620, so this is 150 + 20 + 100 - 620 = -350. The buttons
// then span 170 to 370 above the screen's bottom: 20 clear of the banner strip and 30 below the
// grid's view, which starts at 620 + 160 - 380 = 400.
constexpr float BUTTON_Y = BANNER_ROOM + 20.0f + BUTTON_SIZE.y / 2.0f - SHEET_CENTRE;

// Builds one tile with its parts stacked in order: background, picture, lock. The component gets
// references to the picture and the lock only; InitElement supplies the entry afterwards.
void BuildTile(GameObject& root) {
    RectTransform::Of(root)->SetSizeDelta(CELL);
    auto* background = root.AddComponent<engine::Image>();
    background->color = TILE;
    background->sprite = Sprite::Shape("Tile", Sprite::Kind::RoundedRectangle, 36.0f);
    auto* button = root.AddComponent<engine::Button>();
    DressButton(root, *background);
    auto* element = root.AddComponent<SkinPanelElement>();
    element->skinIcon = Picture("Icon", &root, Color::white(), {230.0f, 230.0f}, {});
    engine::Image* lock = UiFactory::CreateImage(
        "Lock", &root, LOCKED, Sprite::Shape("Lock", Sprite::Kind::RoundedRectangle, 36.0f));
    // The lock covers the whole tile, so it must not catch presses meant for the button beneath.
    // Refusing a locked entry is left to OnClickElement.
    lock->raycastTarget = false;
    lock->rectTransform()->Stretch();
    // A child of the lock, not of the tile: UpdateLock switches the lock's object on or off and
    // the padlock goes with it.
    Picture("Padlock", lock->gameObject(), Color::white(), {120.0f, 120.0f}, {})->sprite =
        LockSprite();
    element->imageLock = lock;
    // The listener keeps a Ref and not the bare pointer, so it can tell when the element is gone.
    const engine::Ref<SkinPanelElement> self(element);
    button->onClick.AddListener([self] {
        if (self) {
            self->OnClickElement();
        }
    });
}

// The grid of tiles in a view that scrolls up and down.
RectTransform* Grid(GameObject* sheet) {
    RectTransform* view = RectTransform::Create("ScrollView", sheet);
    view->SetSizeDelta({1000.0f, 760.0f}).SetAnchoredPosition({0.0f, 160.0f});
    // Cuts off the rows that are scrolled out of the view; without it they would be drawn over the
    // buttons below.
    view->gameObject()->AddComponent<engine::RectMask2D>();
    // Takes the drags between the tiles too.
    UiFactory::CreateImage("Area", view->gameObject(), Color::clear())->rectTransform()->Stretch();
    RectTransform* content = RectTransform::Create("Grid", view->gameObject());
    // Anchored to the view's top edge over its full width with the pivot at the top, so the
    // content grows downwards and the first row stays in place as rows are added.
    content->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f}).SetPivot({0.5f, 1.0f}).SetSizeDelta({0, 0});
    auto* grid = content->gameObject()->AddComponent<engine::GridLayoutGroup>();
    grid->cellSize = CELL;
    grid->spacing = {CELL_GAP, CELL_GAP};
    grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = COLUMNS;
    grid->childAlignment = engine::TextAnchor::UpperCenter;
    grid->padding = {0.0f, 0.0f, 20.0f, 20.0f};
    // The height follows the rows, which is what gives the view something to scroll. Ten tiles
    // make four rows, 4 * 290 + 3 * 30 = 1250 units plus padding, in a view 760 high.
    content->gameObject()->AddComponent<engine::ContentSizeFitter>()->verticalFit =
        engine::ContentSizeFitter::FitMode::PreferredSize;
    auto* scroll = view->gameObject()->AddComponent<engine::ScrollRect>();
    scroll->content = content;
    scroll->horizontal = false;
    // The content and not the view: InitPanel parents the tiles to it, and the layout group
    // arranges only its own children.
    return content;
}

// The two parts of a button that the panel needs later: the end point for flying coins and the
// text to fill.
struct CoinAmount {
    RectTransform* coin;
    engine::Text* amount;
};

// A coin and an amount side by side under a caption; the coin's place is where coins fly.
CoinAmount AddCoinAmount(GameObject* button, const char* caption) {
    Label("Caption", button, caption, 40.0f, Color::white(), {440.0f, 60.0f}, {0.0f, 50.0f})->bold =
        true;
    engine::Image* coin = Picture("Coin", button, GOLD, {80.0f, 80.0f}, {-90.0f, -30.0f});
    coin->sprite = CoinSprite();
    engine::Text* amount =
        Label("Amount", button, "", 64.0f, Color::white(), {260.0f, 90.0f}, {100.0f, -30.0f});
    amount->bold = true;
    // Aligned left so that a longer number grows away from the coin. The coin ends at x = -50 and
    // the text box starts at -30.
    amount->alignment = engine::TextAnchor::MiddleLeft;
    return {coin->rectTransform(), amount};
}

void Build(GameObject& root) {
    engine::Canvas* canvas = UiFactory::AddCanvas(root, SORTING_ORDER);
    root.AddComponent<engine::CanvasGroup>();
    auto* animator = root.AddComponent<engine::Animator>();
    // Both clips last CLOSE_SECONDS, the same delay after which OnClickClose destroys the panel. A
    // longer "Disappear" would be cut short. "Sheet" is also the name of the image made below, so
    // rename them together.
    animator->AddState(PanelClip("Appear", 0.0f, 1.0f, SkinPanel::CLOSE_SECONDS, SHEET_SMALLEST,
                                 engine::Ease::OutBack, "Sheet"));
    animator->AddState(PanelClip("Disappear", 1.0f, 0.0f, SkinPanel::CLOSE_SECONDS, SHEET_SMALLEST,
                                 engine::Ease::InQuad, "Sheet"));
    auto* panel = root.AddComponent<SkinPanel>();
    panel->animator = animator;
    panel->myCanvas = canvas;
    panel->buttonDisableColor = GREY;
    panel->buttonEnabledColor = GREEN;
    panel->elementTemplate = {"Tile", BuildTile};
    const engine::Ref<SkinPanel> self(panel);

    engine::Image* sheet = UiFactory::CreateImage(
        "Sheet", &root, SHEET, Sprite::Shape("Sheet", Sprite::Kind::RoundedRectangle, 60.0f));
    // Grows out of the bottom edge; its rounded lower corners lie below the screen.
    sheet->rectTransform()
        ->SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f})
        .SetPivot({0.5f, 0.0f})
        .SetSizeDelta({0.0f, SHEET_HEIGHT + SHEET_TUCK})
        .SetAnchoredPosition({0.0f, -SHEET_TUCK});
    GameObject* sheetObject = sheet->gameObject();
    panel->elementGridHolder = Grid(sheetObject);

    MenuButton("ShopClose", sheetObject, "X", Color(1.0f, 1.0f, 1.0f, 0.12f), {110.0f, 110.0f},
               {440.0f, 610.0f}, [self] {
                   if (self) {
                       self->OnClickClose();
                   }
               });

    // The label is empty because AddCoinAmount puts a caption and an amount in its place. Green is
    // only the starting colour; RefreshButtons sets it again from the player's coins.
    engine::Button* unlock = MenuButton("UnlockRandom", sheetObject, "", GREEN, BUTTON_SIZE,
                                        {-255.0f, BUTTON_Y}, [self] {
                                            if (self) {
                                                self->OnClickUnlockSkin();
                                            }
                                        });
    panel->buttonUnlockRandom = unlock;
    // The button's own background, which RefreshButtons recolours.
    panel->imageButtonUnlock = unlock->GetComponent<engine::Image>();
    const CoinAmount price = AddCoinAmount(unlock->gameObject(), "UNLOCK RANDOM");
    panel->coinInUnlockButtonTransform = price.coin;
    panel->textPriceSkin = price.amount;

    engine::Button* free =
        MenuButton("FreeCoins", sheetObject, "", BLUE, BUTTON_SIZE, {255.0f, BUTTON_Y}, [self] {
            if (self) {
                self->OnClickWatchAds();
            }
        });
    Picture("Video", free->gameObject(), Color::white(), {70.0f, 70.0f}, {-175.0f, 50.0f})->sprite =
        VideoSprite();
    const CoinAmount reward = AddCoinAmount(free->gameObject(), "FREE COINS");
    panel->coinInFreeButtonTransform = reward.coin;
    panel->textAdsReward = reward.amount;
}

}  // namespace

// Nothing is built here: the template carries a name and the Build function, which runs for each
// panel made from it.
engine::Template SkinPanelTemplate() {
    return {"SkinPanel", Build};
}
