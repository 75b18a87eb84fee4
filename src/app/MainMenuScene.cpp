/*
 * Puts together the menu scene's sound table, lit stage, menu and main camera. The menu must exist
 * before the camera, which takes its starting position from the object BuildMainMenu returns. The
 * stage reads MENU_MODEL_SPOT directly, so it doesn't depend on the menu being there.
 */
#include "app/MainMenuScene.h"

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/render/ShapeRenderer.h"
#include "match/camera/CameraController.h"
#include "match/sound/SoundTable.h"
#include "screens/menu/GameMenuUI.h"
#include "screens/menu/MenuCanvas.h"

using engine::Color;
using engine::GameObject;

namespace app {
namespace {

constexpr Color BACKGROUND{0.13f, 0.15f, 0.3f};

// A pool of light on the floor round the character, and a dais under its feet.
void BuildStage() {
    auto* light = GameObject::Create("Light")->AddComponent<engine::ShapeRenderer>();
    light->transform().SetPosition(MENU_MODEL_SPOT);
    // Only the light is moved to the floor layer; the dais keeps the renderer's default one.
    light->sortingLayer = engine::SortingLayer::Floor;
    light->shape = engine::ShapeKind::Circle;
    light->size = {9.0f, 9.0f};
    light->softness = 1.0f;
    light->color = Color(0.45f, 0.55f, 1.0f, 0.45f);
    auto* dais = GameObject::Create("Dais")->AddComponent<engine::ShapeRenderer>();
    dais->transform().SetPosition(MENU_MODEL_SPOT);
    dais->shape = engine::ShapeKind::Circle;
    dais->size = {3.6f, 3.6f};
    dais->softness = 0.35f;
    dais->color = Color(0.05f, 0.05f, 0.15f, 0.5f);
}

}  // namespace

void BuildMainMenuScene() {
    engine::Instantiate(SoundTableTemplate());
    BuildStage();
    GameMenuUI* menu = BuildMainMenu();
    GameObject* eye = GameObject::Create("Main Camera");
    // The view starts zoomed in: this position and the orthographic size below both come from
    // GameMenuUI and belong together.
    eye->transform().SetPosition(menu->posCamZoomIn);
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->isMain = true;
    camera->orthographicSize = GameMenuUI::ZOOM_IN_SIZE;
    camera->backgroundColor = BACKGROUND;
    eye->AddComponent<CameraController>();
}

}  // namespace app
