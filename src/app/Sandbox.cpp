/*
 * A hand-steered scene on the map "test": one player figure, up to four dummies to knock over, and
 * cameras that follow the player. On each fixed step SandboxPilot turns the joystick into a
 * destination for the NavMeshAgent; on each frame it picks the pose from the agent's velocity and,
 * on a release, knocks back the dummies in reach. Both behaviours look up their physics and view
 * components on the figure, so they work only on one made by BuildFigure, and the pilot needs an
 * agent added as well.
 */
#include "app/Sandbox.h"

#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/CameraView.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/VirtualJoystick.h"
#include "match/camera/CameraMovement.h"
#include "match/map/ArenaBuilder.h"
#include "match/map/MapData.h"
#include "match/view/CharacterView.h"

namespace app {
namespace {

using namespace engine;

// What a slide's touch does to a character: the push and the time it lies.
constexpr float KNOCK_BACK_IMPULSE = 5.0f;
// Measured between the two bodies' positions, not their surfaces; exactly 2.5 still counts.
constexpr float KNOCK_BACK_REACH = 2.5f;
constexpr float LIE_SECONDS = 1.1f;

// A body that falls over when pushed and gets up again.
class SandboxDummy : public Component {
  public:
    // Pushes the body away from the given point and starts its fall. The height difference is
    // dropped before normalizing, so the push runs along the floor and has the same strength at
    // any distance within reach.
    void KnockBack(Vector3 from) {
        Vector3 away = transform().position() - from;
        away.y = 0.0f;
        GetComponent<Rigidbody>()->AddForce(away.normalized() * KNOCK_BACK_IMPULSE,
                                            ForceMode::Impulse);
        // A hit during an earlier fall starts it over. Without this the older routine would go on
        // and stand the body up before its new 1.1 seconds are over.
        StopAllRoutines();
        StartRoutine(Fall());
    }

  private:
    // The second wait takes its length from the view, so the idle pose comes only after the view's
    // own standing-up time.
    Routine Fall() {
        auto* view = GetComponentInChildren<CharacterView>();
        view->SetPose(CharacterPose::Fallen);
        co_await WaitForSeconds(LIE_SECONDS);
        view->SetPose(CharacterPose::StandingUp);
        co_await WaitForSeconds(CharacterView::STAND_UP_SECONDS);
        view->SetPose(CharacterPose::Idle);
    }
};

// Steers the agent with the joystick as the player's character will: joystick up is +z,
// right is +x, a small deflection stops it.
class SandboxPilot : public Component {
  public:
    // Filled by BuildSandbox; each reference is tested before use, so an empty one is skipped.
    std::vector<Ref<SandboxDummy>> dummies;

    void FixedUpdate() override {
        auto* agent = GetComponent<NavMeshAgent>();
        const Vector3 move{VirtualJoystick::GetHorizontalAxis(VirtualJoystick::DEFAULT_NAME), 0.0f,
                           VirtualJoystick::GetVerticalAxis(VirtualJoystick::DEFAULT_NAME)};
        // The limit is on the squared length, so the stick must be pushed to about 0.32: at 0.3
        // the square is 0.09 and the agent stops, at 0.4 it is 0.16 and it goes.
        agent->SetIsStopped(move.sqrMagnitude() < 0.1f);
        // Set anew on each step, relative to where the body is now, so the target keeps ahead of
        // it for as long as the stick is held.
        agent->SetDestination(transform().position() + move);
    }

    void Update() override {
        auto* view = GetComponentInChildren<CharacterView>();
        // Taken from the agent's real speed, not the stick, so the figure runs until it has slowed
        // to about 0.22 units a second.
        const bool moving = GetComponent<NavMeshAgent>()->velocity().sqrMagnitude() > 0.05f;
        view->SetPose(moving ? CharacterPose::Running : CharacterPose::Idle);
        if (Input::GetMouseButtonUp(0)) {
            for (const Ref<SandboxDummy>& dummy : dummies) {
                if (dummy && Vector3::Distance(dummy->transform().position(),
                                               transform().position()) <= KNOCK_BACK_REACH) {
                    dummy->KnockBack(transform().position());
                }
            }
        }
    }
};

// A body with its look, its shadow and its minimap marker.
GameObject* BuildFigure(const char* name, Vector3 at, Color body, HatShape hat, Color marker) {
    GameObject* root = GameObject::Create(name);
    root->transform().SetPosition(at);
    auto* rb = root->AddComponent<Rigidbody>();
    rb->SetDrag(4.0f);
    // Standing on the floor: from the ground up, so it never sinks into the floor's collider.
    auto* capsule = root->AddComponent<CapsuleCollider>();
    capsule->SetRadius(ARENA_AGENT_RADIUS);
    capsule->SetCenter({0.0f, capsule->height() * 0.5f, 0.0f});
    auto* shadow = GameObject::Create("Shadow", root)->AddComponent<ShapeRenderer>();
    shadow->shape = ShapeKind::Circle;
    shadow->size = {1.9f, 1.9f};
    shadow->color = Color(0.0f, 0.0f, 0.0f, 0.3f);
    shadow->softness = 0.5f;
    auto* view = GameObject::Create("Body", root)->AddComponent<CharacterView>();
    view->bodyColor = body;
    view->hat = hat;
    view->hatColor = hat == HatShape::Cap ? Color(0.95f, 0.8f, 0.2f) : Color(0.97f, 0.93f, 0.85f);
    view->hatAccentColor = Color(0.85f, 0.2f, 0.2f);
    // The marker has a child object to itself, so the minimap layer is set on it and not on the
    // body.
    GameObject* pivot = GameObject::Create("MiniMapPivot", root);
    pivot->SetLayer(RenderLayers::MINIMAP);
    auto* sprite = pivot->AddComponent<SpriteRenderer>();
    sprite->color = marker;
    sprite->size = {1.6f, 1.6f};
    return root;
}

void BuildSandbox(Scene&) {
    const MapData map = MapData::LoadNamed("test");
    BuildArena(map);

    // The map must list at least one spawn position: front() is evaluated even when the player has
    // a position of its own.
    const Vector3 start = map.playerSpawnPosition.value_or(map.spawnPositions.front());
    GameObject* player = BuildFigure("Player", start, Color(0.18f, 0.5f, 0.88f), HatShape::Cap,
                                     Color(0.0f, 0.0f, 1.0f));
    auto* agent = player->AddComponent<NavMeshAgent>();
    agent->SetSpeed(5.0f);
    agent->SetAcceleration(40.0f);
    agent->SetAngularSpeed(720.0f);
    auto* pilot = player->AddComponent<SandboxPilot>();
    GameObject* ring = GameObject::Create("DownCircle", player);
    auto* circle = ring->AddComponent<ShapeRenderer>();
    circle->shape = ShapeKind::Ring;
    circle->size = {2.0f, 2.0f};
    circle->ringWidth = 0.12f;
    circle->color = Color(1.0f, 1.0f, 1.0f, 0.7f);
    GameObject* tag = GameObject::Create("Name", player);
    tag->transform().SetLocalPosition({0.0f, 2.6f, 0.0f});
    auto* name = tag->AddComponent<TextMesh>();
    name->text = "Sandbox";
    name->color = Color(0.0f, 1.0f, 0.0f);

    const Color dummies[] = {
        {0.91f, 0.27f, 0.23f}, {0.49f, 0.81f, 0.23f}, {0.96f, 0.77f, 0.09f}, {0.56f, 0.27f, 0.68f}};
    const HatShape hats[] = {HatShape::Crown, HatShape::Horns, HatShape::TopHat, HatShape::Halo};
    // Position 0 is left to the player's fallback, so dummy i stands at position i + 1: a map with
    // three positions gets two dummies, one with five or more gets all four. Colours and hats
    // share the index, so both lists must stay equally long.
    for (size_t i = 0; i < std::size(dummies) && i + 1 < map.spawnPositions.size(); ++i) {
        GameObject* dummy = BuildFigure("Dummy", map.spawnPositions[i + 1], dummies[i], hats[i],
                                        Color(1.0f, 0.0f, 0.0f));
        pilot->dummies.emplace_back(dummy->AddComponent<SandboxDummy>());
    }

    GameObject::Create("PlayerController")->AddComponent<VirtualJoystick>();

    Camera* camera = BuildArenaCameras(start, 9.0f);
    auto* follow = camera->gameObject()->AddComponent<CameraMovement>();
    follow->SetPlayer(&player->transform());
    follow->followSpeed = 0.12f;
    // The arena's cameras come back as one pointer, so the rest are found by search. The returned
    // one is passed over because it already has its CameraMovement, with a follow speed of its
    // own.
    for (Camera* other : FindObjectsOfType<Camera>()) {
        if (other != camera) {
            other->gameObject()->AddComponent<CameraMovement>()->SetPlayer(&player->transform());
        }
    }
    Log::Info(
        "Sandbox: steer with the joystick or the arrow keys, lift the finger or press Space "
        "next to a dummy to knock it over");
}

}  // namespace

void RegisterSandboxScene(World& world) {
    world.RegisterScene(SANDBOX_SCENE, BuildSandbox);
}

}  // namespace app
