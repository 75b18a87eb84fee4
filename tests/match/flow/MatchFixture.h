#pragma once
// A match on the small "test" map (a 16 × 16 floor walled round, 20 spawn points, the player's
// own point): the bus, the level row, the catalogue dressed in the game's character and hat
// templates, the sound table, the main camera, the ad facade with a stand-in network, and the
// match controller with its joystick canvas. Tests set the row and the controller's screens
// before StartMatch switches the controller on.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/AdsFixture.h"
#include "data/LevelDataController.h"
#include "data/SkinCatalogue.h"
#include "data/SkinManager.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/World.h"
#include "engine/render/VirtualJoystick.h"
#include "foundation/MessageManager.h"
#include "match/camera/CameraController.h"
#include "match/character/CharacterBase.h"
#include "match/character/CharacterTemplate.h"
#include "match/drops/BoxAir.h"
#include "match/drops/SupplyBoxTemplates.h"
#include "match/flow/GameManager.h"
#include "match/map/ArenaBuilder.h"
#include "match/map/MapData.h"
#include "match/sound/SoundTable.h"

namespace matchtest {

// A stand-in revive offer that only records what the controller asks of it.
class RecordingReviveScreen : public IReviveScreen {
  public:
    int shown = 0;
    int hidden = 0;
    std::function<void()> onCloseWithoutRevive;

    void Show(std::function<void()> onClose) override {
        ++shown;
        onCloseWithoutRevive = std::move(onClose);
    }
    void Hide() override { ++hidden; }
};

class MatchFixture : public adstest::AdsFixture {
  protected:
    MatchFixture() : map(MapData::LoadNamed("test")) {
        engine::GameObject::Create("MessageManager")->AddComponent<MessageManager>();
        levels =
            engine::GameObject::Create("LevelDataController")->AddComponent<LevelDataController>();
        levels->currentLevel = {1, 60, 4};
        skins = engine::GameObject::Create("SkinManager")->AddComponent<SkinManager>();
        skins->skins = LoadSkinCatalogue("skins", SkinType::Skin);
        skins->hats = LoadSkinCatalogue("hats", SkinType::Hat);
        for (Skin& skin : skins->skins) {
            skin.objectTemplate = CharacterTemplate(skin);
        }
        for (Skin& hat : skins->hats) {
            hat.objectTemplate = HatTemplate(hat);
        }
        engine::Instantiate(SoundTableTemplate());
        engine::GameObject* eye = engine::GameObject::Create("Main Camera");
        eye->AddComponent<engine::Camera>()->isMain = true;
        camera = eye->AddComponent<CameraController>();
        BuildArena(map);
        network = AddNetwork<adstest::FakeNetwork>("Network");
        StartFacade();
    }

    // The controller with the map's settings, switched on after `configure` had its say.
    GameManager* StartMatch(const std::function<void(GameManager&)>& configure = {}) {
        engine::GameObject* object = engine::GameObject::Create("GameManager");
        object->SetActive(false);
        match = object->AddComponent<GameManager>();
        match->supplyBoxTemplate = MakeSupplyBoxTemplate();
        match->spawnPositions = map.spawnPositions;
        match->playerSpawnPosition = map.playerSpawnPosition;
        match->countDownStartGame = map.countDownStartGame;
        match->playZones = Zones(map.playZones);
        match->itemSpawnZones = Zones(map.itemSpawnZones);
        engine::GameObject* canvas = engine::GameObject::Create("InputCanvas");
        engine::GameObject::Create(engine::VirtualJoystick::DEFAULT_NAME, canvas)
            ->AddComponent<engine::VirtualJoystick>();
        canvas->SetActive(false);
        match->inputCanvas = canvas;
        if (configure) {
            configure(*match);
        }
        object->SetActive(true);
        return match;
    }

    // Until `done` holds, at most `seconds` of real time; whether it came.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        const double until = realTime + seconds;
        while (!done() && realTime < until) {
            Step();
        }
        return done();
    }

    // Play under way: the countdown over.
    void RunToPlay() {
        ASSERT_TRUE(RunUntil([this] { return match->GameState() == GameState::Play; }, 10.0));
    }

    std::vector<engine::Trace::Line> Bus(std::string_view type) const {
        std::vector<engine::Trace::Line> out;
        for (const auto& line : TraceOf("bus")) {
            if (line["type"] == type) {
                out.push_back(line);
            }
        }
        return out;
    }

    int Sounds(std::string_view type) const {
        int n = 0;
        for (const auto& line : TraceOf("sound")) {
            n += line["type"] == type ? 1 : 0;
        }
        return n;
    }

    MapData map;
    LevelDataController* levels = nullptr;
    SkinManager* skins = nullptr;
    CameraController* camera = nullptr;
    adstest::FakeNetwork* network = nullptr;
    GameManager* match = nullptr;

  private:
    static std::vector<engine::MeshRenderer*> Zones(const std::vector<engine::Bounds>& areas) {
        std::vector<engine::MeshRenderer*> zones;
        for (const engine::Bounds& area : areas) {
            auto* zone = engine::GameObject::Create("Zone")->AddComponent<engine::MeshRenderer>();
            zone->localBounds = area;
            zone->SetEnabled(false);
            zones.push_back(zone);
        }
        return zones;
    }
};

}  // namespace matchtest
