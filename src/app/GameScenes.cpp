#include "app/GameScenes.h"

#include <string>
#include <vector>

#include "ads/AdMobController.h"
#include "ads/AdsController.h"
#include "ads/IronSourceAdsController.h"
#include "ads/orbi/OrbiAdsController.h"
#include "ads/orbi/OrbiTemplates.h"
#include "app/MainMenuScene.h"
#include "app/MatchScene.h"
#include "app/Sandbox.h"
#include "data/DataManager.h"
#include "data/FirebaseServiceController.h"
#include "data/LevelDataController.h"
#include "data/SaveStress.h"
#include "data/SkinCatalogue.h"
#include "data/SkinManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "foundation/MessageManager.h"
#include "foundation/startup/GameController.h"
#include "foundation/startup/Initializer.h"
#include "foundation/startup/SceneController.h"
#include "foundation/startup/StartupEnd.h"
#include "foundation/startup/StartupScenes.h"
#include "match/character/CharacterTemplate.h"
#include "match/view/SkinIcons.h"
#include "platform/sdl/PaintedTexture.h"
#include "screens/gate/InternetCanvas.h"

namespace app {
namespace {

void BuildBoot(engine::Scene&) {
    // The catalogues first: a broken one stops the first scene at once, naming file and field.
    std::vector<Skin> skins = LoadSkinCatalogue("skins", SkinType::Skin);
    std::vector<Skin> hats = LoadSkinCatalogue("hats", SkinType::Hat);
    // The catalogue comes with stand-in looks; the game dresses its characters in the match's
    // own bodies and hats, wherever they appear.
    for (Skin& skin : skins) {
        skin.objectTemplate = CharacterTemplate(skin);
    }
    for (Skin& hat : hats) {
        hat.objectTemplate = HatTemplate(hat);
    }
    // The shop's tiles show them as the match draws them, painted once for the whole run.
    PaintSkinIcons(skins, hats, engine::PaintTexture);
    engine::GameObject::Create("MessageManager")->AddComponent<MessageManager>();
    engine::GameObject::Create("DataManager")->AddComponent<DataManager>();
    engine::GameObject::Create("SceneController")->AddComponent<SceneController>();
    engine::GameObject::Create("GameController")->AddComponent<GameController>();
    engine::GameObject::Create("LevelDataController")->AddComponent<LevelDataController>();
    auto* skinManager = engine::GameObject::Create("SkinManager")->AddComponent<SkinManager>();
    skinManager->skins = std::move(skins);
    skinManager->hats = std::move(hats);
    // Start-up and the game's data know nothing of each other; they meet here. The end of
    // start-up hears when the remote configuration has settled and has the data prepared.
    auto* end = engine::GameObject::Create("StartupEnd")->AddComponent<StartupEnd>();
    end->prepareStart = FirebaseServiceController::PrepareStartScene;
    auto* firebase = engine::GameObject::Create("FirebaseServiceController")
                         ->AddComponent<FirebaseServiceController>();
    firebase->onConfigurationSettled = [startupEnd = engine::Ref<StartupEnd>(end)] {
        if (startupEnd) {
            startupEnd->LoadStartScene();
        }
    };
    // The ad networks in the order the facade falls back through them: the mediation network
    // first, then the app-open one (which has no ad of the kinds the facade asks for); the
    // in-house network goes last. They exist before the facade, which collects its children
    // when it registers; start-up waits for the mediation network to come up.
    engine::GameObject* ads = engine::GameObject::Create("AdsController");
    engine::GameObject::Create("IronSourceAdsController", ads)
        ->AddComponent<IronSourceAdsController>();
    engine::GameObject::Create("AdMobController", ads)->AddComponent<AdMobController>();
    // The in-house network is the last: it serves only when the others have nothing. Its
    // views are copied from templates kept under it.
    GiveAdsTemplates(
        *engine::GameObject::Create("OrbiAdsController", ads)->AddComponent<OrbiAdsController>());
    ads->AddComponent<AdsController>();
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    BuildInternetChecker();
    engine::GameObject::Create("Initializer")->AddComponent<Initializer>();
    SaveStress::CreateIfAsked();
}

}  // namespace

void RegisterGameScenes(engine::World& world) {
    RegisterSandboxScene(world);
    // Every arena, and the tutorial's, is a match.
    for (int map = 1; map <= MAP_SCENE_COUNT; ++map) {
        const std::string name = std::to_string(map);
        world.RegisterScene(name, [name](engine::Scene&) { BuildMatchScene(name); });
    }
    world.RegisterScene(BOOT_SCENE, BuildBoot);
    RegisterStartupScenes(world);
    world.RegisterScene("MainMenu", [](engine::Scene&) { BuildMainMenuScene(); });
    world.RegisterScene("Tutorial", [](engine::Scene&) { BuildMatchScene("Tutorial"); });
}

}  // namespace app
