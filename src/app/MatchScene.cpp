#include "app/MatchScene.h"

#include <algorithm>
#include <vector>

#include "data/LevelDataController.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/World.h"
#include "engine/render/VirtualJoystick.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiFactory.h"
#include "match/camera/CameraAssign.h"
#include "match/camera/CameraController.h"
#include "match/drops/SpawnBox.h"
#include "match/drops/SupplyBoxTemplates.h"
#include "match/flow/GameManager.h"
#include "match/map/ArenaBuilder.h"
#include "match/map/MapData.h"
#include "match/sound/SoundTable.h"
#include "screens/end/GameEndCanvas.h"
#include "screens/end/GameEndUI.h"
#include "screens/gate/JoystickPictures.h"
#include "screens/gate/JoystickerHider.h"
#include "screens/hud/GamePlayCanvas.h"
#include "screens/hud/GamePlayUI.h"
#include "screens/rate/RateCanvas.h"
#include "screens/rate/RatePanel.h"
#include "screens/revive/ReviveCanvas.h"
#include "screens/revive/RevivePanel.h"
#include "tutorial/TutorialCanvas.h"

using engine::GameObject;
using engine::Vector3;

namespace app {
namespace {

constexpr const char* TUTORIAL_MAP = "Tutorial";
// The main camera's height over the floor; a top-down camera sees the same at any height.
constexpr float CAMERA_HEIGHT = 30.0f;
// The touches the joystick takes: all the screen below the clock and the minimap.
constexpr engine::Rect JOYSTICK_AREA{0.0f, 0.2f, 1.0f, 0.8f};

// A run started straight in a match scene comes here before start-up has read the level
// table: the match then plays the row the save selects (the first one in the tutorial), as
// the main menu would have chosen it.
void ChooseLevelRow(const std::string& mapName) {
    if (!LevelDataController::HasInstance()) {
        return;
    }
    LevelDataController* levels = LevelDataController::Instance();
    if (levels->wrapper) {
        return;
    }
    levels->LoadData();
    if (mapName == TUTORIAL_MAP) {
        levels->currentLevel = levels->GetLevelDataById(0);
    } else {
        levels->SelectMatchLevel();
    }
}

// The end screen ranks every character of the biggest match the level table starts.
int RankingRows() {
    int rows = 0;
    if (LevelDataController::HasInstance()) {
        const LevelDataController* levels = LevelDataController::Instance();
        rows = levels->currentLevel.maxPlayer;
        if (levels->wrapper) {
            for (const LevelData& level : levels->wrapper->levelDatas) {
                rows = std::max(rows, level.maxPlayer);
            }
        }
    }
    return rows;
}

// Invisible areas of the floor: only their bounds count.
std::vector<engine::MeshRenderer*> Zones(const char* name,
                                         const std::vector<engine::Bounds>& areas) {
    std::vector<engine::MeshRenderer*> zones;
    for (const engine::Bounds& area : areas) {
        auto* zone = GameObject::Create(name)->AddComponent<engine::MeshRenderer>();
        zone->localBounds = area;
        zone->SetEnabled(false);
        zones.push_back(zone);
    }
    return zones;
}

CameraController* BuildMainCamera(const MapData& map) {
    const Vector3 start = map.playerSpawnPosition.value_or(map.FloorBounds().center);
    GameObject* eye = GameObject::Create("Main Camera");
    eye->transform().SetPosition({start.x, CAMERA_HEIGHT, start.z});
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->isMain = true;
    // The whole floor at first; the match zooms in on the player from there.
    camera->orthographicSize = map.FloorBounds().extents.z + 2.0f;
    camera->backgroundColor = engine::Color(0.13f, 0.16f, 0.22f);
    auto* controller = eye->AddComponent<CameraController>();
    controller->offset = map.camera.offset;
    controller->followSpeed = map.camera.followSpeed;
    return controller;
}

GameObject* BuildInputCanvas() {
    GameObject* canvas = engine::UiFactory::CreateCanvas("InputCanvas")->gameObject();
    auto* joystick = GameObject::Create(engine::VirtualJoystick::DEFAULT_NAME, canvas)
                         ->AddComponent<engine::VirtualJoystick>();
    joystick->area = JOYSTICK_AREA;
    AddJoystickPictures(*joystick);
    joystick->gameObject()->AddComponent<JoystickerHider>();
    // Play switches it on.
    canvas->SetActive(false);
    return canvas;
}

}  // namespace

void BuildMatchScene(const std::string& mapName) {
    ChooseLevelRow(mapName);

    const MapData map = MapData::LoadNamed(mapName);
    BuildArena(map);
    std::vector<engine::MeshRenderer*> playZones = Zones("PlayZone", map.playZones);
    std::vector<engine::MeshRenderer*> itemSpawnZones = Zones("ItemSpawnZone", map.itemSpawnZones);
    BuildMainCamera(map);
    engine::Instantiate(SoundTableTemplate());

    GamePlayUI* hud = BuildGamePlayCanvas();
    hud->gameObject()->AddComponent<CameraAssign>();
    RevivePanel* revive = BuildReviveCanvas();
    revive->gameObject()->AddComponent<CameraAssign>();
    GameEndUI* end = BuildGameEndCanvas(RankingRows());
    end->gameObject()->AddComponent<CameraAssign>();
    RatePanel* rate = BuildRateCanvas();
    rate->gameObject()->AddComponent<CameraAssign>();
    GameObject* input = BuildInputCanvas();

    const SupplyBoxTemplate boxes = MakeSupplyBoxTemplate();
    GameObject* spawner = nullptr;
    if (map.supplyBoxSpawner) {
        spawner = GameObject::Create("SupplyBoxSpawner");
        spawner->transform().SetPosition(*map.supplyBoxSpawner);
        spawner->AddComponent<SpawnBox>()->supplyBoxTemplate = boxes;
    }

    // Set up while inactive: the controller starts the match as soon as it is switched on.
    GameObject* controller = GameObject::Create("GameManager");
    controller->SetActive(false);
    auto* match = controller->AddComponent<GameManager>();
    match->supplyBoxTemplate = boxes;
    match->spawnPositions = map.spawnPositions;
    match->playZones = std::move(playZones);
    match->itemSpawnZones = std::move(itemSpawnZones);
    match->playerSpawnPosition = map.playerSpawnPosition;
    match->countDownStartGame = map.countDownStartGame;
    match->gamePlayUI = hud;
    match->panelRevive = revive;
    match->gameEndUI = end;
    match->panelRate = rate;
    match->inputCanvas = input;
    controller->SetActive(true);
    if (mapName == TUTORIAL_MAP) {
        BuildTutorial(*match, spawner);
    }
}

}  // namespace app
