#include "tutorial/TutorialCanvas.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/StateMachine.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "match/camera/CameraAssign.h"
#include "match/drops/SpawnBox.h"
#include "match/flow/GameManager.h"
#include "screens/effects/ButtonBreath.h"
#include "screens/effects/ScreenPalette.h"
#include "tutorial/BoxArrow.h"
#include "tutorial/ClickTutorialState.h"
#include "tutorial/DeactivateGameManager.h"
#include "tutorial/EventTutorialState.h"
#include "tutorial/GoToMainMenu.h"
#include "tutorial/KnockOutStage.h"
#include "tutorial/PrepareTutorialStage.h"

using engine::Color;
using engine::GameObject;
using engine::Sprite;
using engine::UiFactory;
using engine::Vector2;

namespace {

// Above the match overlay (its clock, head count and countdown), under the revive offer.
constexpr int SORTING_ORDER = 15;
using palette::CARD;
using palette::GOLD;
using palette::GREEN;
constexpr Color PALE{0.85f, 0.9f, 1.0f};

// The cards sit in the upper part of the screen, clear of the thumb that steers below them;
// the welcome card sits low, since the overlay's own how-to-play card is up there during the
// countdown.
constexpr Vector2 CARD_SIZE{960.0f, 520.0f};
constexpr float CARD_HIGH = 330.0f;
constexpr float CARD_LOW = -560.0f;

// The arrow over the knife's landing spot, on the side away from the player, pointing at it.
constexpr float ARROW_HEIGHT = 1.0f;
constexpr float ARROW_BEHIND = 2.2f;
constexpr float ARROW_SIZE = 2.4f;

struct StageText {
    const char* name;
    const char* title;
    const char* body;
};

GameObject* Stage(GameObject* machine, const StageText& text, float y) {
    engine::Image* card = UiFactory::CreateImage(
        text.name, machine, CARD, Sprite::Shape("Card", Sprite::Kind::RoundedRectangle, 48.0f));
    card->raycastTarget = false;
    card->rectTransform()->SetSizeDelta(CARD_SIZE).SetAnchoredPosition({0.0f, y});
    GameObject* stage = card->gameObject();

    engine::Text* title = UiFactory::CreateText("Title", stage, text.title, 84.0f, GOLD);
    title->bold = true;
    title->raycastTarget = false;
    title->rectTransform()->SetSizeDelta({900.0f, 120.0f}).SetAnchoredPosition({0.0f, 170.0f});
    engine::Text* body = UiFactory::CreateText("Text", stage, text.body, 60.0f, Color::white());
    body->raycastTarget = false;
    body->rectTransform()->SetSizeDelta({900.0f, 200.0f}).SetAnchoredPosition({0.0f, 10.0f});
    return stage;
}

// The stage's one control, pulsing so the eye finds it.
engine::Button* Control(GameObject* stage, const char* name, const char* label) {
    engine::Button* button = UiFactory::CreateButton(name, stage, label, GREEN);
    engine::RectTransform::Of(*button->gameObject())
        ->SetSizeDelta({440.0f, 150.0f})
        .SetAnchoredPosition({0.0f, -170.0f});
    if (auto* text = button->gameObject()->GetComponentInChildren<engine::Text>();
        text != nullptr) {
        text->fontSize = 68.0f;
        text->bold = true;
    }
    auto* breath = button->gameObject()->AddComponent<ButtonBreath>();
    breath->scale = 1.1f;
    return button;
}

ClickTutorialState* ClickStage(GameObject* machine, const StageText& text) {
    GameObject* stage = Stage(machine, text, CARD_HIGH);
    auto* state = stage->AddComponent<ClickTutorialState>();
    Control(stage, "Next", "NEXT")->onClick.AddListener([state] { state->OnClickChangeState(); });
    return state;
}

EventTutorialState* EventStage(GameObject* machine, const StageText& text, ZunMessageType type,
                               float y = CARD_HIGH) {
    auto* state = Stage(machine, text, y)->AddComponent<EventTutorialState>();
    state->messageType = type;
    return state;
}

void BuildKnifeArrow(GameObject& boxSpawner) {
    auto* spawnBox = boxSpawner.GetComponent<SpawnBox>();
    if (spawnBox == nullptr) {
        engine::Log::Error("Box spawner '{}' has no SpawnBox; its knife gets no arrow",
                           boxSpawner.name());
        return;
    }
    const engine::Vector3 spot = boxSpawner.transform().position();
    GameObject* arrow = GameObject::Create("KnifeArrow");
    // Wired while off: the pointer hides itself as it comes alive.
    arrow->SetActive(false);
    arrow->transform().SetPosition({spot.x, ARROW_HEIGHT, spot.z + ARROW_BEHIND});
    // Facing the box, toward the player's end of the arena.
    arrow->transform().SetRotation(engine::Quaternion::Euler(0.0f, 180.0f, 0.0f));
    auto* sprite = arrow->AddComponent<engine::SpriteRenderer>();
    sprite->shape = engine::SpriteShape::Arrow;
    sprite->size = {ARROW_SIZE, ARROW_SIZE};
    sprite->color = GOLD;
    auto* toggle = arrow->AddComponent<BoxArrow>();
    toggle->enableEventType = ZunMessageType::OnSpawnItemOnGround;
    toggle->disableEventType = ZunMessageType::OnTakeItem;
    toggle->spriteRenderer = sprite;
    arrow->SetActive(true);

    // The spawner's box tells the arrow it is the one to point at as it is made.
    engine::Template& made = spawnBox->supplyBoxTemplate.object;
    made.build = [build = std::move(made.build),
                  pointer = engine::Ref<BoxArrow>(toggle)](GameObject& box) {
        build(box);
        if (BoxArrow* own = pointer.get(); own != nullptr) {
            own->box = box.GetComponent<BoxAir>();
        }
    };
}

}  // namespace

engine::StateMachine* BuildTutorial(GameManager& match, GameObject* boxSpawner) {
    GameObject::Create("PrepareTutorialStage")->AddComponent<PrepareTutorialStage>();
    if (boxSpawner != nullptr) {
        // The knife comes when the lesson asks for it.
        boxSpawner->SetActive(false);
        BuildKnifeArrow(*boxSpawner);
    }

    engine::Canvas* canvas = UiFactory::CreateCanvas("TutorialCanvas", SORTING_ORDER);
    GameObject* root = canvas->gameObject();
    root->AddComponent<CameraAssign>();
    GameObject* machineObject = engine::RectTransform::Create("Stages", root)->gameObject();
    engine::RectTransform::Of(*machineObject)->Stretch();
    // Filled while off: the machine picks its first stage from its children as it comes alive.
    machineObject->SetActive(false);
    auto* machine = machineObject->AddComponent<engine::StateMachine>();

    EventStage(machineObject,
               {"Welcome", "WELCOME!", "Your first match starts in a moment. Get ready!"},
               ZunMessageType::OnGameStart, CARD_LOW);
    // Entered as the match starts: from here on the match waits for the lesson.
    ClickStage(machineObject, {"Run", "DRAG TO RUN", "Press anywhere below and drag to steer."})
        ->gameObject()
        ->AddComponent<DeactivateGameManager>();
    ClickTutorialState* slide =
        ClickStage(machineObject,
                   {"Slide", "LET GO TO SLIDE", "Lift your finger to dash and knock others over."});
    if (boxSpawner != nullptr) {
        engine::Ref<GameObject> spawner = boxSpawner;
        // The same tap that closes the stage drops the knife for the next one.
        slide->gameObject()->GetComponentInChildren<engine::Button>(true)->onClick.AddListener(
            [spawner] {
                if (GameObject* object = spawner.get(); object != nullptr) {
                    object->SetActive(true);
                }
            });
    }
    EventStage(machineObject,
               {"Grab", "GRAB THE KNIFE", "A box is falling. Run to the arrow and take it!"},
               ZunMessageType::OnTakeItem);

    const int targets = match.MaxPlayer() - 1;
    for (int left = targets; left > 0; --left) {
        const std::string name = "Target" + std::to_string(targets - left + 1);
        const std::string body =
            left == 1 ? std::string("Last one! Touch it with your weapon.")
                      : "Touch them with your weapon. " + std::to_string(left) + " left.";
        Stage(machineObject, {name.c_str(), "KNOCK THEM OUT", body.c_str()}, CARD_HIGH)
            ->AddComponent<KnockOutStage>()
            ->targetsLeft = left;
    }

    GameObject* done =
        Stage(machineObject, {"Done", "WELL DONE!", "You are ready for the arena."}, CARD_HIGH);
    auto* doneState = done->AddComponent<ClickTutorialState>();
    auto* finish = done->AddComponent<GoToMainMenu>();
    Control(done, "Finish", "FINISH")->onClick.AddListener([doneState, finish] {
        finish->OnClick();
        doneState->OnClickChangeState();
    });
    machineObject->SetActive(true);
    return machine;
}
