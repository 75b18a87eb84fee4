// The skin and hat shops opened from the main menu: the tiles and their locks, wearing an
// owned entry, the coin button's states, unlocking for the price, free coins for a video,
// coins flying both ways, and closing.

#include "screens/shop/SkinPanel.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/AtomicFile.h"
#include "engine/io/Preferences.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "screens/menu/MenuFixture.h"
#include "screens/shop/SkinPanelElement.h"

namespace {

using engine::GameObject;

// Opens the skin or hat shop from the main menu and follows what a tap changes in the tiles, the
// coin button, the coins and the menu behind. A test that needs coins or owned entries sets them
// before OpenShop, so the panel is built from them. Coins and ownership are checked right after a
// tap, but the coin button is refreshed a frame later, so checks on its state come after a Step.
// Results are read from the panel, the bus lines, the saved file and the coins flying on the
// menu's effect layer.
class SkinPanelTest : public menutest::MenuFixture {
  protected:
    // The shop of `type` opened from the menu, its buttons set (a frame after the opening).
    void OpenShop(SkinType type) {
        OpenMenu();
        Click(type == SkinType::Hat ? "HatShop" : "SkinShop");
        panel = engine::FindObjectOfType<SkinPanel>();
        ASSERT_NE(panel, nullptr);
        Step();
    }
    // Finds a tile through its object name, which carries the entry's id and not its place in the
    // grid; nullptr when there is no such object.
    SkinPanelElement* Tile(int id) const {
        const GameObject* tile = engine::FindUiObject("Tile" + std::to_string(id));
        return tile != nullptr ? tile->GetComponent<SkinPanelElement>() : nullptr;
    }
    // Gives the ids in tile order and, on the way, checks that each lock image shows exactly when
    // its tile cannot be clicked, so every call is also a test of the locks.
    std::vector<int> Unlocked() const {
        std::vector<int> ids;
        for (const auto& element : panel->elements) {
            if (element->CanClick()) {
                ids.push_back(element->skin.id);
            }
            EXPECT_EQ(element->imageLock->gameObject()->activeSelf(), !element->CanClick());
        }
        return ids;
    }
    engine::Button& UnlockButton() const { return *panel->buttonUnlockRandom; }
    // Colour and interactability must agree. A button with one right and the other wrong is
    // neither Greyed nor Payable, so the two are not opposites.
    bool Greyed() const {
        return panel->imageButtonUnlock->color == panel->buttonDisableColor &&
               !UnlockButton().interactable();
    }
    bool Payable() const {
        return panel->imageButtonUnlock->color == panel->buttonEnabledColor &&
               UnlockButton().interactable();
    }
    // Decodes the file anew instead of asking the data manager, so it shows what was really
    // written. Something must have been saved before the call, as the file is expected to exist.
    GameData Saved() const {
        const std::optional<std::string> bytes = engine::AtomicFile::ReadAll(data->dataPath);
        return DataManager::DecodeRecord(std::vector<std::uint8_t>(bytes->begin(), bytes->end()));
    }
    size_t FlyingCoins() const { return menu->fxLayer->transform().children().size(); }

    SkinPanel* panel = nullptr;
};

TEST_F(SkinPanelTest, ANewPlayerSeesOnlyTheFirstSkinUnlockedAndCannotPayTheDefaultPrice) {
    OpenShop(SkinType::Skin);
    ASSERT_EQ(panel->elements.size(), skins->skins.size());
    // The panel's list must follow the order of the skin table, and the lookup by name must lead
    // to the same element.
    for (size_t i = 0; i < skins->skins.size(); ++i) {
        EXPECT_EQ(panel->elements[i]->skin.id, skins->skins[i].id);
        EXPECT_EQ(Tile(skins->skins[i].id), panel->elements[i].get());
    }
    EXPECT_EQ(Unlocked(), std::vector<int>{1});
    EXPECT_EQ(panel->priceSkin, 600);
    EXPECT_EQ(panel->textPriceSkin->text, "600");
    EXPECT_EQ(panel->textAdsReward->text, "+200");
    EXPECT_TRUE(UnlockButton().gameObject()->activeSelf());
    EXPECT_TRUE(Greyed());
    EXPECT_EQ(panel->animator->playedStates(), std::vector<std::string>{"Appear"});
    EXPECT_EQ(panel->myCanvas->worldCamera.get(), camera->cam.get());
}

TEST_F(SkinPanelTest, ALockedTileDoesNothingAndAnOwnedOneIsWornWithThePanelStayingOpen) {
    data->AddSkin(4, SkinType::Skin);
    OpenShop(SkinType::Skin);
    // Keeps hold of the model now on show: it must survive the tap on the locked tile and be gone
    // after the one on the owned tile.
    const engine::Ref<GameObject> model(menu->skinModel.get());
    Click("Tile2");
    EXPECT_TRUE(Bus("OnChangeSkin").empty());
    EXPECT_EQ(skins->SkinIndex(), 1);
    EXPECT_FALSE(engine::Preferences::HasKey("Skin"));
    EXPECT_EQ(menu->skinModel.get(), model.get());

    Click("Tile4");
    ASSERT_EQ(Bus("OnChangeSkin").size(), 1u);
    EXPECT_EQ(engine::Preferences::GetInt("Skin"), 4);
    Step();
    EXPECT_FALSE(model) << "the menu rebuilt its model";
    EXPECT_TRUE(panel->gameObject()->activeInHierarchy());
    EXPECT_TRUE(Found("ShopClose"));
}

TEST_F(SkinPanelTest, WithExactlyThePriceOneRandomSkinIsUnlockedSavedAndCountedDown) {
    // Exactly the price, the lowest sum that may pay: 600 - 600 leaves 0, while a test below shows
    // 599 refused.
    data->SetCoin(600);
    OpenShop(SkinType::Skin);
    ASSERT_TRUE(Payable());
    Click("UnlockRandom");
    EXPECT_EQ(data->Coin(), 0);
    const std::vector<int> unlocked = Unlocked();
    // The pick is random, so only the number of unlocked skins is checked, the first one and one
    // more.
    ASSERT_EQ(unlocked.size(), 2u);
    EXPECT_EQ(Saved().skins.size(), 2u);
    EXPECT_EQ(Saved().coin, 0);
    const auto changes = Bus("OnDataChange");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0]["data"][0], "reduce");
    EXPECT_EQ(skins->SkinIndex(), 1) << "the new skin is not put on by itself";
    // One coin is on the layer as soon as the tap is handled and the others follow; after 0.6
    // seconds all five are there.
    EXPECT_EQ(FlyingCoins(), 1u) << "coins leave the counter for the button";
    Step();
    // Locked skins remain, so the button is greyed for lack of coins but stays visible.
    EXPECT_TRUE(Greyed());
    EXPECT_TRUE(UnlockButton().gameObject()->activeSelf());
    RunFor(0.6);
    EXPECT_EQ(FlyingCoins(), 5u);
    EXPECT_EQ(Sounds("Down").size(), 5u);
    EXPECT_EQ(menu->coinText->text, "0");
}

TEST_F(SkinPanelTest, UnlockingTheLastLockedHatHidesTheCoinButtonAfterAFrame) {
    // With every hat but 5 owned, the random pick has a single outcome, and the test can name it.
    for (const Skin& hat : skins->hats) {
        if (hat.id != 5) {
            data->AddSkin(hat.id, SkinType::Hat);
        }
    }
    // Taken from the hat price itself, so 50 coins are left whatever that price is.
    data->SetCoin(skins->PriceHat() + 50);
    OpenShop(SkinType::Hat);
    ASSERT_TRUE(UnlockButton().gameObject()->activeSelf());
    Click("UnlockRandom");
    EXPECT_TRUE(data->CheckSkinOwned(5, SkinType::Hat));
    EXPECT_EQ(data->Coin(), 50);
    Step();
    EXPECT_FALSE(UnlockButton().gameObject()->activeSelf());
    EXPECT_EQ(Unlocked().size(), skins->hats.size());
}

TEST_F(SkinPanelTest, TheCoinButtonDoesNotReactToAPlayerWhoCannotPay) {
    data->SetCoin(599);
    OpenShop(SkinType::Skin);
    EXPECT_TRUE(Greyed());
    // Calls the handler directly, because a tap would stop at the greyed button; the handler must
    // refuse on its own as well.
    panel->OnClickUnlockSkin();
    EXPECT_EQ(data->Coin(), 599);
    EXPECT_EQ(Unlocked(), std::vector<int>{1});
    EXPECT_TRUE(Bus("OnDataChange").empty());
}

struct VideoCase {
    const char* name;
    SkinType type;
    const char* reward;
};

class FreeCoinsTest : public SkinPanelTest, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(FreeCoinsTest, AWatchedVideoGivesTheRewardSavesItAndCanMakeThePriceReachable) {
    // 400 plus the reward of 200 makes 600. The button is greyed before and payable after, so in
    // both shops the price has to lie above 400 and be no more than 600.
    data->SetCoin(400);
    network->rewardReady = true;
    OpenShop(GetParam().type);
    ASSERT_TRUE(Greyed());
    Click("FreeCoins");
    ASSERT_EQ(network->Count("ShowVideoAds"), 1);
    EXPECT_EQ(data->Coin(), 400) << "nothing before the video pays out";
    network->reward();
    EXPECT_EQ(data->Coin(), 600);
    EXPECT_EQ(Saved().coin, 600);
    bool reported = false;
    // The source text differs between the shops, so the report also shows which one asked for the
    // video.
    for (const auto& line : Lines("analytics", "event", "Ad_reward")) {
        reported =
            reported || line["params"][0] == nlohmann::json::array({"source", GetParam().reward});
    }
    EXPECT_TRUE(reported);
    const auto changes = Bus("OnDataChange");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0]["data"][0], "increase");
    EXPECT_EQ(FlyingCoins(), 1u) << "coins leave the free button for the counter";
    Step(2);
    EXPECT_TRUE(Payable());
    // The coins are counted in the data at once, but the menu's text is checked only after the
    // flight has had time to finish.
    RunFor(1.2);
    EXPECT_EQ(menu->coinText->text, "600");
    EXPECT_EQ(Sounds("Up").size(), 5u);
}

INSTANTIATE_TEST_SUITE_P(Shops, FreeCoinsTest,
                         ::testing::Values(VideoCase{"HatShop", SkinType::Hat, "Get Coin(Hat)"},
                                           VideoCase{"SkinShop", SkinType::Skin, "Get Coin(Skin)"}),
                         [](const auto& test) { return std::string(test.param.name); });

// rewardReady is left unset here, so the tap must neither ask for a video nor give coins, and the
// shop stays open.
TEST_F(SkinPanelTest, WithoutAVideoTheFreeButtonChangesNothing) {
    OpenShop(SkinType::Hat);
    Click("FreeCoins");
    RunFor(1.0);
    EXPECT_EQ(network->Count("ShowVideoAds"), 0);
    EXPECT_EQ(data->Coin(), 0);
    EXPECT_TRUE(Found("FreeCoins"));
}

TEST_F(SkinPanelTest, ASecondInitKeepsTheTilesAndOnlyRefreshesTheLabels) {
    OpenShop(SkinType::Skin);
    const std::vector<engine::Ref<SkinPanelElement>> tiles = panel->elements;
    panel->InitPanel(SkinType::Skin);
    EXPECT_EQ(panel->elements, tiles);
    // Comparing the list alone would miss extra tiles added under the holder, so its children are
    // counted too.
    EXPECT_EQ(panel->elementGridHolder->transform().children().size(), tiles.size());
}

TEST_F(SkinPanelTest, ClosingRunsTheCloseActionThenTheShopGoesAQuarterSecondLater) {
    OpenShop(SkinType::Skin);
    int closed = 0;
    // The menu's own action is copied before it is replaced and then called from the wrapper, so
    // the test can count the closing while the menu still does its part.
    const std::function<void()> menuClose = panel->onClose;
    panel->onClose = [&closed, menuClose] {
        ++closed;
        menuClose();
    };
    // The raw panel pointer cannot tell when its object is gone; these references turn false.
    const engine::Ref<SkinPanel> shop(panel);
    const engine::Ref<SkinPanelElement> tile(panel->elements.front().get());
    Click("ShopClose");
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(panel->animator->playedStates().back(), "Disappear");
    // Still there at 0.2 seconds and gone at 0.3, which brackets the quarter second.
    RunFor(0.2);
    EXPECT_TRUE(shop);
    RunFor(0.1);
    EXPECT_FALSE(shop);
    EXPECT_FALSE(tile) << "the tiles go with it";
}

}  // namespace
