/*
 * Builds the start offer under the root object it is handed: a dim layer, a card with its labels
 * and pictures, and three buttons. StartPanelTemplate hands out Build uncalled, together with the
 * object's name. The root carries the animator and the StartPanel, and the buttons' clicks run
 * back into that panel's OnClick methods. The panel and the animator meet through the clip names
 * "Appear" and "Disappear", which must match what StartPanel plays.
 */
#include "screens/menu/StartCanvas.h"

#include <array>

#include "engine/core/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "match/view/Icons.h"
#include "screens/effects/PanelClips.h"
#include "screens/effects/ScreenPalette.h"
#include "screens/menu/MenuPictures.h"
#include "screens/menu/MenuWidgets.h"
#include "screens/menu/StartPanel.h"

using engine::Color;
using engine::GameObject;
using engine::Sprite;
using engine::UiFactory;
using engine::Vector2;
using namespace menu_widgets;

namespace {

// Over the menu and under the flying coins.
constexpr int SORTING_ORDER = 20;
using palette::DIM;
constexpr Color ORANGE{1.0f, 0.55f, 0.16f};
constexpr Color PANEL{0.1f, 0.12f, 0.24f};
constexpr float CARD_SMALLEST = 0.7f;

// The weapons a start may bring, side by side over the offer.
engine::SpritePtr WeaponsSprite() {
    // Made on the first call and shared by later ones, as a function's static is initialised once.
    static const engine::SpritePtr sprite = Sprite::Drawn(
        "StartWeapons", [](engine::Painter& painter, const engine::Rect& area, Color color) {
            constexpr std::array<Icon, 3> WEAPONS = {Icon::Chainsaw, Icon::Shotgun, Icon::Knife};
            const float size = area.height;
            // The first and last icons touch the area's ends and the rest are spaced evenly. For
            // an area of 660 by 200 the size is 200 and the gap (660 - 200) / 2 = 230, so the
            // centres lie 100, 330 and 560 from the left. The division needs at least two weapons.
            const float gap = (area.width - size) / (WEAPONS.size() - 1);
            for (size_t i = 0; i < WEAPONS.size(); ++i) {
                DrawIcon(painter, WEAPONS[i],
                         {area.x + size * 0.5f + gap * static_cast<float>(i),
                          area.y + area.height * 0.5f},
                         size, color);
            }
        });
    return sprite;
}

// The root should still be inactive here: the buttons' press effect sets itself up on waking, and
// StartPanel::OnEnable plays "Appear" through the animator reference, which is filled in below.
void Build(GameObject& root) {
    UiFactory::AddCanvas(root, SORTING_ORDER);
    root.AddComponent<engine::CanvasGroup>();
    auto* animator = root.AddComponent<engine::Animator>();
    // Both clips last CLOSE_SECONDS, the same time OnClickClose waits before it destroys the
    // object, so the closing clip can run to its end.
    animator->AddState(PanelClip("Appear", 0.0f, 1.0f, StartPanel::CLOSE_SECONDS, CARD_SMALLEST,
                                 engine::Ease::OutBack));
    animator->AddState(PanelClip("Disappear", 1.0f, 0.0f, StartPanel::CLOSE_SECONDS, CARD_SMALLEST,
                                 engine::Ease::InQuad));
    auto* panel = root.AddComponent<StartPanel>();
    panel->animator = animator;
    // The click handlers hold this reference and test it, so a click after the panel has gone does
    // nothing.
    const engine::Ref<StartPanel> self(panel);

    // Takes every touch: the menu behind cannot be pressed while the offer is up.
    UiFactory::CreateImage("Dim", &root, DIM)->rectTransform()->Stretch();
    engine::Image* card = UiFactory::CreateImage(
        "Card", &root, PANEL, Sprite::Shape("Card", Sprite::Kind::RoundedRectangle, 48.0f));
    card->rectTransform()->SetSizeDelta({920.0f, 1040.0f}).SetAnchoredPosition({0.0f, 40.0f});
    GameObject* cardObject = card->gameObject();

    Label("Title", cardObject, "READY?", 96.0f, Color::white(), {860.0f, 130.0f}, {0.0f, 400.0f})
        ->bold = true;
    Label("Offer", cardObject, "Start the match with a random weapon in your hands", 48.0f, PALE,
          {780.0f, 140.0f}, {0.0f, 250.0f});
    Picture("Weapons", cardObject, Color::white(), {660.0f, 200.0f}, {0.0f, 60.0f})->sprite =
        WeaponsSprite();

    engine::Button* weapon = MenuButton("StartWeapon", cardObject, "", ORANGE, {700.0f, 200.0f},
                                        {0.0f, -170.0f}, [self] {
                                            if (self) {
                                                self->OnClickWatchAds();
                                            }
                                        });
    // The picture is 110 wide around -250 and so ends at -195; the caption's box is 500 wide
    // around 70 and starts at -180. They stay apart, and both let touches through to the button.
    Picture("Video", weapon->gameObject(), Color::white(), {110.0f, 110.0f}, {-250.0f, 0.0f})
        ->sprite = VideoSprite();
    engine::Text* caption = Label("Text", weapon->gameObject(), "GET WEAPON", 64.0f, Color::white(),
                                  {500.0f, 200.0f}, {70.0f, 0.0f});
    caption->bold = true;
    // Keeps the caption on one line.
    caption->wrap = false;

    MenuButton("NoThanks", cardObject, "No thanks", Color(1.0f, 1.0f, 1.0f, 0.08f),
               {520.0f, 130.0f}, {0.0f, -390.0f}, [self] {
                   if (self) {
                       self->OnClickNo();
                   }
               });
    // Sits in the card's upper right corner: its right edge is at 380 + 55 = 435 of 460, its top
    // at 440 + 55 = 495 of 520.
    MenuButton("StartClose", cardObject, "X", Color(1.0f, 1.0f, 1.0f, 0.12f), {110.0f, 110.0f},
               {380.0f, 440.0f}, [self] {
                   if (self) {
                       self->OnClickClose();
                   }
               });
}

}  // namespace

engine::Template StartPanelTemplate() {
    return {"StartPanel", Build};
}
