/*
 * Runs the shop panel: it fills the grid with tiles, sells a random locked entry and pays coins
 * for a rewarded video. Both transactions change the coins in DataManager, save, and send
 * OnDataChange on the message bus, on which the tiles read their ownership again. RefreshButtons
 * then runs a frame later and sets the coin button from the tiles and the balance. InitPanel has
 * to run before the buttons are of use, since it sets the catalogue, the tiles and the price.
 * Flying coins are decoration and never decide whether a transaction goes through.
 */
#include "screens/shop/SkinPanel.h"

#include <string>

#include <fmt/format.h>

#include "ads/AdsController.h"
#include "data/DataManager.h"
#include "data/FirebaseServiceController.h"
#include "data/SkinManager.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/MessageManager.h"
#include "screens/menu/GameMenuUI.h"
#include "screens/shop/SkinPanelElement.h"

namespace {

// Used for the label and for the payout. Without the controller it is 0: the label reads "+0" and
// a video adds no coins.
int AdsCoinReward() {
    const FirebaseServiceController* remote = FirebaseServiceController::Instance();
    return remote != nullptr ? remote->GetAdsCoinReward() : 0;
}

// Tiles update their lock on either type.
void SendDataChange(DataChangeType type) {
    if (MessageManager* bus = MessageManager::Instance(); bus != nullptr) {
        bus->SendMessage(Message(ZunMessageType::OnDataChange, {type}));
    }
}

// Keeps a failed write from leaving the click handler: in OnClickUnlockSkin the message and the
// button refresh come after the save and must still happen.
void Save(DataManager& data) {
    try {
        data.SaveData();
    } catch (const std::exception& e) {
        // The record stays in memory; the next save writes it.
        engine::Log::Error("The shop could not save: {}", e.what());
    }
}

}  // namespace

void SkinPanel::Awake() {
    if (engine::Animator* clips = animator.get(); clips != nullptr) {
        clips->Play("Appear");
    }
}

void SkinPanel::OnEnable() {
    if (engine::Canvas* canvas = myCanvas.get(); canvas != nullptr) {
        canvas->worldCamera = engine::Camera::main();
    }
    // Without the menu these references stay unset and FlyCoins returns early; buying and rewards
    // still work.
    gameMenuUI = engine::FindObjectOfType<GameMenuUI>();
    if (const GameMenuUI* menu = gameMenuUI.get(); menu != nullptr) {
        fXGO = menu->fXGO;
        tagetT = menu->targetT;
    }
}

// Tiles and price are taken only while `elements` is empty, so a repeated call refreshes the
// labels without doubling the grid. Use one panel for one type: a call with the other would change
// skinType but keep the first catalogue's tiles and price.
void SkinPanel::InitPanel(SkinType type) {
    skinType = type;
    const SkinManager* skins = SkinManager::Instance();
    engine::RectTransform* grid = elementGridHolder.get();
    if (elements.empty() && skins != nullptr && grid != nullptr) {
        for (const Skin& entry : type == SkinType::Hat ? skins->hats : skins->skins) {
            engine::GameObject* tile =
                engine::Instantiate(elementTemplate, {}, {}, &grid->transform());
            auto* element = tile->GetComponent<SkinPanelElement>();
            if (element == nullptr) {
                engine::Log::Error("The shop's tile template '{}' has no SkinPanelElement",
                                   elementTemplate.name);
                // Stops instead of going on to the next entry, because every tile comes from this
                // same template.
                break;
            }
            tile->SetName(fmt::format("Tile{}", entry.id));
            element->InitElement(entry);
            elements.emplace_back(element);
        }
        // Kept for the panel's life, so the price on the label is also the one checked and
        // charged.
        priceSkin = type == SkinType::Hat ? skins->PriceHat() : skins->PriceSkin();
    }
    if (engine::Text* price = textPriceSkin.get(); price != nullptr) {
        price->text = std::to_string(priceSkin);
    }
    if (engine::Text* reward = textAdsReward.get(); reward != nullptr) {
        reward->text = fmt::format("+{}", AdsCoinReward());
    }
    StartRoutine(RefreshButtons());
}

engine::Routine SkinPanel::RefreshButtons() {
    co_await engine::NextFrame();
    // Looked up after the wait, not before it, so that nothing found in the earlier frame is used
    // in this one.
    const DataManager* data = DataManager::Instance();
    engine::Button* button = buttonUnlockRandom.get();
    if (data == nullptr || button == nullptr) {
        co_return;
    }
    // Hidden once every tile is owned, and also when there are no tiles at all.
    button->gameObject()->SetActive(AnyLocked());
    // The exact price is enough: at 500, a player with 500 coins gets a live button and one with
    // 499 a grey, dead one. OnClickUnlockSkin applies the same limit.
    const bool canPay = data->Coin() >= priceSkin;
    if (engine::Image* image = imageButtonUnlock.get(); image != nullptr) {
        image->color = canPay ? buttonEnabledColor : buttonDisableColor;
    }
    button->SetInteractable(canPay);
}

// Asks the tiles, not DataManager. A tile's answer changes only when it handles OnDataChange,
// which is why RefreshButtons waits a frame first.
bool SkinPanel::AnyLocked() const {
    for (const engine::Ref<SkinPanelElement>& element : elements) {
        if (element && !element->CanClick()) {
            return true;
        }
    }
    return false;
}

void SkinPanel::OnClickUnlockSkin() {
    DataManager* data = DataManager::Instance();
    SkinManager* skins = SkinManager::Instance();
    // The button does not react to a player who cannot pay, and is gone once everything is
    // owned.
    if (data == nullptr || skins == nullptr || data->Coin() < priceSkin || !AnyLocked()) {
        return;
    }
    // Payment and unlock both happen before the single save, so the save made here holds the two
    // together.
    data->SetCoin(data->Coin() - priceSkin);
    // Coins go from the menu's counter to the button, shrinking from 1.25 to 0.9. The reward flies
    // the other way with the scales swapped.
    FlyCoins(tagetT.get(), coinInUnlockButtonTransform.get(), targetScale, originScale);
    skins->UnlockRandomSkin(skinType);
    Save(*data);
    // The tiles unlock the new entry, the menu counts the coins down.
    SendDataChange(DataChangeType::reduce);
    StartRoutine(RefreshButtons());
}

void SkinPanel::OnClickWatchAds() {
    AdsController* ads = AdsController::Instance();
    if (ads == nullptr) {
        return;
    }
    // The network may answer after the panel has closed.
    const engine::Ref<SkinPanel> self(this);
    ads->ShowVideoReward([self] {
        if (self) {
            self->OnWatchAdsCompleted();
        }
    });
}

void SkinPanel::OnWatchAdsCompleted() {
    if (AdsController* ads = AdsController::Instance(); ads != nullptr) {
        // The name tells rewards earned in the hat shop from those earned in the skin shop.
        ads->OnWatchAdsCompleted(skinType == SkinType::Hat ? HAT_REWARD_NAME : SKIN_REWARD_NAME,
                                 AdUnit::rewardVideo);
    }
    FlyCoins(coinInFreeButtonTransform.get(), tagetT.get(), originScale, targetScale);
    DataManager* data = DataManager::Instance();
    if (data == nullptr) {
        return;
    }
    data->SetCoin(data->Coin() + AdsCoinReward());
    SendDataChange(DataChangeType::increase);
    Save(*data);
    StartRoutine(RefreshButtons());
}

// `onClose` runs at once, while the panel still exists; the object itself stays for CLOSE_SECONDS
// so that "Disappear" can be seen.
void SkinPanel::OnClickClose() {
    if (onClose) {
        onClose();
    }
    if (engine::Animator* clips = animator.get(); clips != nullptr) {
        clips->Play("Disappear");
    }
    engine::Destroy(gameObject(), CLOSE_SECONDS);
}

// Only the picture of a payment: the balance is changed by the callers. If the menu or either end
// is missing, nothing flies and the caller carries on.
void SkinPanel::FlyCoins(engine::RectTransform* from, engine::RectTransform* to,
                         engine::Vector3 fromScale, engine::Vector3 toScale) {
    GameMenuUI* menu = gameMenuUI.get();
    if (menu == nullptr || from == nullptr || to == nullptr) {
        return;
    }
    menu->SetCoinPlyFX(fXGO, *from, *to, fromScale, toScale, duration, delta);
}
