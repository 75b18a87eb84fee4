#include "match/character/CharacterTemplate.h"

#include <string>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/CameraView.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "match/camera/CameraMovement.h"
#include "match/character/CharacterAnimator.h"
#include "match/character/CharacterBase.h"
#include "match/character/HatModel.h"
#include "match/character/NameController.h"
#include "match/sound/StepSoundPlayer.h"
#include "match/view/BarRenderer.h"
#include "match/view/CharacterView.h"
#include "match/view/ParticlePresets.h"

using namespace engine;

namespace {

// The drawn body is a little fuller than its collision circle: the hands reach out past the
// shoulders anyway.
constexpr float VIEW_RADIUS = 0.6f;
constexpr Color SKIN_TONE{1.0f, 0.85f, 0.7f};

// Heights of what floats over the head; higher shows higher up the screen.
constexpr float SLIDE_BAR_HEIGHT = 1.7f;
constexpr float WEAPON_BAR_HEIGHT = 2.1f;
constexpr float NAME_HEIGHT = 2.8f;
constexpr Vector2 BAR_SIZE{1.5f, 0.22f};
constexpr float NAME_SIZE = 0.55f;

// What floats over the head is drawn by the main camera only: on the minimap it would be a
// smudge over the markers.
constexpr int OVERHEAD_LAYER = 1;
static_assert(OVERHEAD_LAYER != RenderLayers::DEFAULT && OVERHEAD_LAYER != RenderLayers::MINIMAP);

constexpr float MINIMAP_HEIGHT = 40.0f;
// Half the height of the map around the player that the minimap shows.
constexpr float MINIMAP_SIZE = 16.0f;
constexpr float MARKER_SIZE = 2.4f;

GameObject* Child(GameObject& parent, const char* name, bool active = true) {
    GameObject* child = GameObject::Create(name, &parent);
    child->SetActive(active);
    return child;
}

GameObject* Effect(GameObject& parent, const char* name, const char* preset,
                   StopAction stopAction = StopAction::None) {
    GameObject* object = Child(parent, name, false);
    auto* effect = object->AddComponent<ParticleEffect>();
    effect->settings = ParticlePresets::Get(preset);
    effect->stopAction = stopAction;
    return object;
}

void Overhead(GameObject& object) {
    object.SetLayer(OVERHEAD_LAYER);
    for (Transform* child : object.transform().children()) {
        Overhead(*child->gameObject());
    }
}

CharacterView* Body(GameObject& parent, const char* name, const SkinLook& look) {
    auto* view = Child(parent, name)->AddComponent<CharacterView>();
    view->radius = VIEW_RADIUS;
    view->bodyColor = look.primary;
    view->patternColor = look.secondary;
    view->pattern = look.pattern;
    view->skinColor = SKIN_TONE;
    return view;
}

// A bar over the head: its holder draws the frame, its "Fill" child's x scale the fraction.
GameObject* Bar(GameObject& parent, const char* name, float height, Color fillColor,
                Transform*& fill) {
    GameObject* holder = Child(parent, name, false);
    holder->transform().SetLocalPosition({0.0f, height, 0.0f});
    GameObject* fillObject = Child(*holder, "Fill");
    auto* bar = holder->AddComponent<BarRenderer>();
    bar->size = BAR_SIZE;
    bar->fillColor = fillColor;
    bar->fill = fillObject;
    fill = &fillObject->transform();
    Overhead(*holder);
    return holder;
}

NameController* NameTag(GameObject& parent) {
    GameObject* tag = Child(parent, "NameTag");
    tag->transform().SetLocalPosition({0.0f, NAME_HEIGHT, 0.0f});
    auto* controller = tag->AddComponent<NameController>();
    // A thick dark copy under the text keeps the name readable over any floor.
    auto* outline = Child(*tag, "Outline")->AddComponent<TextMesh>();
    outline->characterSize = NAME_SIZE;
    outline->outlineColor = Color(0.05f, 0.05f, 0.08f, 0.9f);
    outline->outlineWidth = 0.28f;
    outline->sortingOrder = 1;
    auto* text = Child(*tag, "Text")->AddComponent<TextMesh>();
    text->characterSize = NAME_SIZE;
    text->outlineWidth = 0.0f;
    text->sortingOrder = 2;
    Overhead(*tag);
    return controller;
}

void BuildCharacter(GameObject& root, const SkinLook& look) {
    auto* rb = root.AddComponent<Rigidbody>();
    rb->SetMass(CHARACTER_MASS);
    rb->SetDrag(CHARACTER_DRAG);
    rb->SetFreezeRotation(true);
    // Standing on the floor from the ground up, so it never sinks into the floor's collider.
    auto* collider = root.AddComponent<CapsuleCollider>();
    collider->SetRadius(CHARACTER_RADIUS);
    collider->SetHeight(CHARACTER_HEIGHT);
    collider->SetCenter({0.0f, CHARACTER_HEIGHT * 0.5f, 0.0f});
    auto* agent = root.AddComponent<NavMeshAgent>();
    agent->SetRadius(CHARACTER_RADIUS);
    agent->SetAcceleration(CHARACTER_ACCELERATION);
    agent->SetAngularSpeed(CHARACTER_TURNING_SPEED);
    agent->SetStoppingDistance(CHARACTER_STOPPING_DISTANCE);
    auto* character = root.AddComponent<CharacterBase>();
    character->slideSpeedMultiplier = CHARACTER_SLIDE_SPEED_MULTIPLIER;
    agent->SetSpeed(character->speed);

    // The body and the item holder (which carries the hat) come first: a model that only shows
    // the character, such as the main menu's, keeps the first two children and no others.
    GameObject* animatorObject = Child(root, "Animator");
    auto* animator = animatorObject->AddComponent<CharacterAnimator>();
    CharacterView* body = Body(*animatorObject, "Body", look);
    animator->view = body;
    animator->stepSound = body->gameObject()->AddComponent<StepSoundPlayer>();
    character->animator = animator;
    character->mainCharacter = body->gameObject();
    character->meshBodyMainCharacter = body;

    GameObject* holder = Child(root, "ItemHolder");
    holder->transform().SetLocalPosition({0.0f, 1.0f, 0.0f});
    character->itemHolder = &holder->transform();

    GameObject* shadow = Child(root, "Shadow");
    auto* blob = shadow->AddComponent<ShapeRenderer>();
    blob->shape = ShapeKind::Circle;
    blob->size = {4.0f * CHARACTER_RADIUS, 4.0f * CHARACTER_RADIUS};
    blob->color = Color(0.0f, 0.0f, 0.0f, 0.3f);
    blob->softness = 0.5f;
    character->shadow = shadow;

    GameObject* downCircle = Child(root, "DownCircle", false);
    auto* ring = downCircle->AddComponent<ShapeRenderer>();
    ring->shape = ShapeKind::Ring;
    ring->size = {3.6f * CHARACTER_RADIUS, 3.6f * CHARACTER_RADIUS};
    ring->ringWidth = 0.12f;
    ring->color = Color(0.3f, 1.0f, 0.4f, 0.8f);
    character->downCircle = downCircle;

    // A chevron on the floor ahead of the player's character: where a slide would go.
    GameObject* pointer = Child(root, "Pointer", false);
    pointer->transform().SetLocalPosition({0.0f, 0.0f, 2.4f * CHARACTER_RADIUS});
    auto* chevron = pointer->AddComponent<ShapeRenderer>();
    chevron->shape = ShapeKind::Polygon;
    chevron->points = {{0.0f, 0.45f}, {0.45f, -0.1f}, {0.0f, 0.1f}, {-0.45f, -0.1f}};
    chevron->color = Color(1.0f, 1.0f, 1.0f, 0.85f);
    character->pointer = pointer;

    CharacterView* dead = Body(root, "DeadBody", look);
    dead->SetPose(CharacterPose::Dead);
    dead->gameObject()->SetActive(false);
    character->deadAnimation = dead->gameObject();
    character->meshesBodyDeadCharacter = {dead};

    character->fxShield = Effect(root, "FxShield", "Shield");
    // The appearance burst puts itself away once done, so the next set-up shows it afresh.
    character->fxStart = Effect(root, "FxStart", "Appearance", StopAction::Deactivate);
    character->fxSpeed = Effect(root, "FxSpeed", "Speed");
    character->fxSlide = Effect(root, "FxSlide", "SlideTrail");

    character->sliderSlideHolder = Bar(root, "SliderSlide", SLIDE_BAR_HEIGHT,
                                       Color(0.35f, 0.8f, 1.0f), character->sliderSlide);
    character->sliderWeaponHolder = Bar(root, "SliderWeapon", WEAPON_BAR_HEIGHT,
                                        Color(1.0f, 0.45f, 0.2f), character->sliderWeapon);

    character->panelName = NameTag(root);
    // The bots' names sit on a dark plate; the player's green name stands free.
    GameObject* plate = Child(root, "PlayerName", false);
    plate->transform().SetLocalPosition({0.0f, NAME_HEIGHT, 0.0f});
    auto* backing = plate->AddComponent<BarRenderer>();
    backing->size = {3.4f, 0.8f};
    backing->backgroundColor = Color(0.05f, 0.05f, 0.1f, 0.45f);
    backing->value = 0.0f;
    Overhead(*plate);
    character->playerName = plate;

    GameObject* pivot = Child(root, "MiniMapPivot");
    pivot->SetLayer(RenderLayers::MINIMAP);
    auto* marker = pivot->AddComponent<SpriteRenderer>();
    marker->size = {MARKER_SIZE, MARKER_SIZE};
    character->miniMapPivot = marker;

    character->miniMapCameraTemplate = MiniMapCameraTemplate();
}

}  // namespace

Template CharacterTemplate(const Skin& skin) {
    const SkinLook look = skin.look;
    return {skin.name, [look](GameObject& root) { BuildCharacter(root, look); }};
}

Template HatTemplate(const Skin& hat) {
    const SkinLook look = hat.look;
    return {hat.name, [look](GameObject& object) {
                auto* model = object.AddComponent<HatModel>();
                model->shape = look.shape;
                model->color = look.primary;
                model->accentColor = look.secondary;
            }};
}

Template MiniMapCameraTemplate() {
    return {"MiniMap Camera", [](GameObject& object) {
                object.transform().SetPosition({0.0f, MINIMAP_HEIGHT, 0.0f});
                auto* camera = object.AddComponent<Camera>();
                camera->orthographicSize = MINIMAP_SIZE;
                camera->viewport = {0.68f, 0.02f, 0.3f, 0.17f};
                camera->depth = 1.0f;
                camera->backgroundColor = Color(0.08f, 0.1f, 0.14f);
                auto* layers = object.AddComponent<CameraView>();
                layers->cullingMask = CameraView::LayerBit(RenderLayers::DEFAULT) |
                                      CameraView::LayerBit(RenderLayers::MINIMAP);
                layers->borderColor = Color(1.0f, 1.0f, 1.0f, 0.85f);
                layers->borderWidth = 3.0f;
                object.AddComponent<CameraMovement>();
            }};
}
