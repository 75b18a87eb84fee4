#pragma once
// The skin shop, and the hat shop: a panel over the lower part of the menu with a tile for
// every entry of one catalogue, a coin button that unlocks one random locked entry for the
// remotely set price, and a free button that gives coins for a rewarded video. Coins fly
// between these buttons and the menu's counter, which counts along.
//
// The menu makes one from its template (ShopCanvas.h) at each opening and asks InitPanel;
// closing runs `onClose` (the menu puts its camera back), plays "Disappear" and removes the
// panel with its tiles.

#include <functional>
#include <vector>

#include "data/SkinType.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Vector3.h"
#include "engine/core/World.h"

namespace engine {
class Animator;
class Button;
class Canvas;
class Image;
class RectTransform;
class Text;
}  // namespace engine

class GameMenuUI;
class SkinPanelElement;

class SkinPanel : public engine::Component {
  public:
    static constexpr float CLOSE_SECONDS = 0.25f;
    static constexpr const char* SKIN_REWARD_NAME = "Get Coin(Skin)";
    static constexpr const char* HAT_REWARD_NAME = "Get Coin(Hat)";

    std::function<void()> onClose;

    // --- template settings
    engine::Template elementTemplate;
    engine::Ref<engine::RectTransform> elementGridHolder;
    engine::Ref<engine::Button> buttonUnlockRandom;
    engine::Ref<engine::Image> imageButtonUnlock;
    engine::Color buttonDisableColor;
    engine::Color buttonEnabledColor;
    engine::Ref<engine::Text> textPriceSkin;
    engine::Ref<engine::Text> textAdsReward;
    // Plays "Appear" and "Disappear".
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::RectTransform> coinInFreeButtonTransform;
    engine::Ref<engine::RectTransform> coinInUnlockButtonTransform;
    engine::Ref<engine::Canvas> myCanvas;

    SkinType skinType = SkinType::Skin;
    std::vector<engine::Ref<SkinPanelElement>> elements;
    int priceSkin = 0;
    const engine::Vector3 originScale{0.9f, 0.9f, 1.0f};
    const engine::Vector3 targetScale{1.25f, 1.25f, 1.0f};
    const float duration = 1.0f;
    const float delta = 0.1f;

    // The menu's, found when the panel is shown.
    engine::Ref<GameMenuUI> gameMenuUI;
    engine::Template fXGO;
    engine::Ref<engine::RectTransform> tagetT;

    // Fills the panel with the catalogue of `type` (once) and sets its labels and buttons.
    void InitPanel(SkinType type);

    // The buttons.
    void OnClickUnlockSkin();
    void OnClickWatchAds();
    void OnClickClose();
    // The video's reward, as the ad network reports it.
    void OnWatchAdsCompleted();

    void Awake() override;
    void OnEnable() override;

  private:
    // Waits a frame, so the tiles have seen the latest change, then sets the coin button.
    engine::Routine RefreshButtons();
    bool AnyLocked() const;
    void FlyCoins(engine::RectTransform* from, engine::RectTransform* to, engine::Vector3 fromScale,
                  engine::Vector3 toScale);
};
