#pragma once
// The main menu as its scene builds it, over the managers of a run: the bus, the player record,
// the remote values, the level table, the catalogue dressed in the match's characters and
// hats with their prices, the scene loader (the arenas are empty scenes here), the match's
// hand-over, the sound table, the main camera, the event system and the ad facade with a
// stand-in network. Tests change the record first, then OpenMenu builds the menu and runs its
// first frame.

#include <string>
#include <string_view>
#include <vector>

#include "ads/AdsFixture.h"
#include "data/LevelDataController.h"
#include "data/SkinCatalogue.h"
#include "data/SkinManager.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiScript.h"
#include "foundation/MessageManager.h"
#include "foundation/startup/GameController.h"
#include "foundation/startup/SceneController.h"
#include "match/camera/CameraController.h"
#include "match/character/CharacterTemplate.h"
#include "match/sound/SoundTable.h"
#include "screens/menu/GameMenuUI.h"
#include "screens/menu/MenuCanvas.h"

namespace menutest {

class MenuFixture : public adstest::AdsFixture {
  protected:
    static constexpr int TUTORIAL = 0;

    MenuFixture() {
        for (int map = 1; map <= 15; ++map) {
            world->RegisterScene(std::to_string(map), [](engine::Scene&) {});
        }
        world->RegisterScene(SceneController::LOADING_SCENE, [](engine::Scene&) {});
        engine::GameObject::Create("MessageManager")->AddComponent<MessageManager>();
        engine::GameObject::Create("SceneController")->AddComponent<SceneController>();
        game = engine::GameObject::Create("GameController")->AddComponent<GameController>();
        levels =
            engine::GameObject::Create("LevelDataController")->AddComponent<LevelDataController>();
        levels->LoadData();
        skins = engine::GameObject::Create("SkinManager")->AddComponent<SkinManager>();
        skins->skins = LoadSkinCatalogue("skins", SkinType::Skin);
        skins->hats = LoadSkinCatalogue("hats", SkinType::Hat);
        for (Skin& skin : skins->skins) {
            skin.objectTemplate = CharacterTemplate(skin);
        }
        for (Skin& hat : skins->hats) {
            hat.objectTemplate = HatTemplate(hat);
        }
        skins->LoadData();
        engine::Instantiate(SoundTableTemplate());
        engine::GameObject* eye = engine::GameObject::Create("Main Camera");
        eye->AddComponent<engine::Camera>()->isMain = true;
        camera = eye->AddComponent<CameraController>();
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        engine::RegisterUiScriptSteps();
        network = AddNetwork<adstest::FakeNetwork>("Network");
        StartFacade();
    }

    // A player who has finished the tutorial, at `level` with `exp`.
    void PastTutorial(int level = 1, int exp = 0) {
        data->CompleteTut(TUTORIAL);
        data->gameData.level = level;
        data->gameData.exp = exp;
    }

    // The menu built and started (its first frame run).
    GameMenuUI* OpenMenu() {
        menu = BuildMainMenu();
        camera->transform().SetPosition(menu->posCamZoomIn);
        camera->cam->orthographicSize = GameMenuUI::ZOOM_IN_SIZE;
        Step();
        return menu;
    }

    // A tap on the UI object `target`, as a person's.
    void Click(const std::string& target) {
        StepFeeding([&target] { engine::ClickUiObject(target); });
    }

    void Send(ZunMessageType type, std::vector<MessageValue> payload) {
        MessageManager::Instance()->SendMessage(Message(type, std::move(payload)));
    }

    std::vector<nlohmann::ordered_json> Bus(std::string_view type) const {
        return Lines("bus", "type", type);
    }
    // The game times at which the sound `type` played.
    std::vector<double> Sounds(std::string_view type) const {
        std::vector<double> times;
        for (const auto& line : Lines("sound", "type", type)) {
            times.push_back(line["t"].get<double>());
        }
        return times;
    }
    // The scenes loaded after the menu, in order (the loading overlay left out).
    std::vector<std::string> LoadedScenes() const {
        std::vector<std::string> names;
        for (const auto& line : Lines("scene", "op", "load")) {
            if (line["name"] != SceneController::LOADING_SCENE) {
                names.push_back(line["name"].get<std::string>());
            }
        }
        return names;
    }
    bool Found(const std::string& name) const {
        const engine::GameObject* object = engine::FindUiObject(name);
        return object != nullptr && object->activeInHierarchy();
    }

    GameController* game = nullptr;
    LevelDataController* levels = nullptr;
    SkinManager* skins = nullptr;
    CameraController* camera = nullptr;
    adstest::FakeNetwork* network = nullptr;
    GameMenuUI* menu = nullptr;
};

}  // namespace menutest
