#include "match/character/CharacterBase.h"

#include <algorithm>
#include <array>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/VirtualJoystick.h"
#include "foundation/MessageManager.h"
#include "match/camera/CameraMovement.h"
#include "match/character/CharacterAnimator.h"
#include "match/character/NameController.h"
#include "match/flow/GameManager.h"
#include "match/sound/AudioManager.h"
#include "match/view/CharacterView.h"

using engine::Vector3;

namespace {

// The messages a character listens to, in the order it subscribes.
constexpr std::array<ZunMessageType, 5> SUBSCRIPTIONS{
    ZunMessageType::OnGameStart, ZunMessageType::OnCharacterKilled, ZunMessageType::OnGameEnd,
    ZunMessageType::OnSpawnItemOnGround, ZunMessageType::OnTakeItem};

constexpr const char* JOYSTICK = "PlayerController";
constexpr const char* SPEED = "Speed";
constexpr const char* IS_SLIDING = "IsSliding";

// A joystick pushed less than this (squared) is the thumb resting on it: stand still.
constexpr float MOVE_DEAD_ZONE = 0.1f;
constexpr float SLIDE_SECONDS = 0.5f;
constexpr float SLIDE_COOL_DOWN = 2.0f;
constexpr float SLIDE_TRAIL_LINGER = 0.5f;
// A stun's end of the slide: far beyond any slide's length.
constexpr float SLIDE_CUT = 999.0f;
// A slide stops at the edge of the walkable floor: a move that would end farther than this
// from it is not made. The floor ends half a body short of a wall, so this lets a slider reach
// the wall and never pass through it (nor off the arena, where nothing could bring it back).
constexpr float SLIDE_EDGE_REACH = 0.75f;
constexpr float KNOCK_BACK_IMPULSE = 5.0f;
constexpr float STUN_SECONDS = 1.1f;
constexpr float DEAD_BODY_HEIGHT = 1.17f;
constexpr float REMOVE_DEAD_AFTER = 3.0f;
constexpr float HOLDER_PITCH = -90.0f;
// A bot that bumped into a wall picks a new roaming point this much sooner.
constexpr float WALL_BUMP_ELAPSE = 1.5f;

constexpr engine::Color PLAYER_MARKER{0.0f, 0.0f, 1.0f, 1.0f};
constexpr engine::Color BOT_MARKER{1.0f, 0.0f, 0.0f, 1.0f};
constexpr engine::Color PLAYER_NAME{0.0f, 1.0f, 0.0f, 1.0f};

// Where the match stands. A character with no match controller around (a showcase, a test
// bench) behaves as in play.
GameState MatchState() {
    return GameManager::HasInstance() ? GameManager::Instance()->GameState() : GameState::Play;
}

void PlaySound(AudioType type) {
    if (AudioManager* audio = AudioManager::Instance(); audio != nullptr) {
        audio->PlayerAudio(type, false);
    }
}

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) {
        object->SetActive(shown);
    }
}

// The dead body wears what the living one wears.
void CopyLook(const CharacterView& from, CharacterView& to) {
    to.radius = from.radius;
    to.bodyColor = from.bodyColor;
    to.patternColor = from.patternColor;
    to.pattern = from.pattern;
    to.skinColor = from.skinColor;
    to.hat = from.hat;
    to.hatColor = from.hatColor;
    to.hatAccentColor = from.hatAccentColor;
}

}  // namespace

bool CharacterBase::HasShield() const {
    return fxShield && fxShield->activeSelf();
}

void CharacterBase::Awake() {
    rb = GetComponent<engine::Rigidbody>();
    navAgent = GetComponent<engine::NavMeshAgent>();
}

void CharacterBase::OnEnable() {
    SetSubscribed(this, SUBSCRIPTIONS, true);
}

void CharacterBase::OnDisable() {
    // The bus may already have gone when the scene is torn down; then there is nothing to
    // leave.
    SetSubscribed(this, SUBSCRIPTIONS, false);
}

void CharacterBase::Setup(bool isPlayer, const std::string& characterName) {
    StopAllRoutines();
    isPlayer_ = isPlayer;
    characterName_ = panelName->GenerateAndApplyName(isPlayer, characterName);
    gameObject()->SetName(characterName_);
    if (meshBodyMainCharacter) {
        for (const engine::Ref<CharacterView>& dead : meshesBodyDeadCharacter) {
            if (dead) {
                CopyLook(*meshBodyMainCharacter, *dead);
            }
        }
    }
    deadAnimation->SetActive(false);
    deadAnimation->transform().SetLocalPosition({0.0f, DEAD_BODY_HEIGHT, 0.0f});
    animator->gameObject()->SetActive(true);
    mainCharacter->SetActive(true);
    panelName->gameObject()->SetActive(true);
    // Pitched against the character, not the world: a revived player facing any way carries
    // its hat and items as a new one facing north does.
    itemHolder->SetLocalRotation(engine::Quaternion::Euler(HOLDER_PITCH, 0.0f, 0.0f));

    SetShown(fxShield, false);
    SetShown(fxStart, true);
    SetShown(fxSpeed, false);
    SetShown(fxSlide, false);

    SetShown(shadow, !isPlayer);
    SetShown(downCircle, isPlayer);
    SetShown(sliderWeaponHolder, false);
    SetShown(sliderSlideHolder, false);
    SetShown(pointer, isPlayer);
    SetShown(playerName, !isPlayer);
    sliderWeapon->SetLocalScale({0.0f, 1.0f, 1.0f});
    sliderSlide->SetLocalScale({1.0f, 1.0f, 1.0f});

    jetPackTimeMultiplier = 1.0f;
    timeElapseFindTargetPos = MAX_TIME_ELAPSE;
    navAgent->SetEnabled(true);
    navAgent->SetSpeed(speed);
    isSliding_ = false;
    canSlide = true;
    state = CharacterState::Normal;

    if (isPlayer) {
        engine::GameObject* miniMap = engine::Instantiate(miniMapCameraTemplate);
        if (auto* follow = miniMap->GetComponent<CameraMovement>(); follow != nullptr) {
            follow->SetPlayer(&transform());
        } else {
            engine::Log::Error("The minimap camera of '{}' has no CameraMovement to follow it",
                               characterName_);
        }
        miniMapPivot->color = PLAYER_MARKER;
        panelName->ChangeColor(PLAYER_NAME);
    } else {
        miniMapPivot->color = BOT_MARKER;
    }
    PlaySound(AudioType::CreatePlayer);
}

void CharacterBase::SetupTutorial() {
    navAgent->SetSpeed(0.0f);
    // Out of the crowd too: even standing, an agent gives way to one that walks into it.
    // Nothing owns its place then, and its collider stands fast like a pillar.
    navAgent->SetEnabled(false);
    state = CharacterState::Stun;
    // Without a body nothing can push it; with no recovery running it never gets up.
    if (rb) {
        engine::Destroy(rb.get());
    }
}

void CharacterBase::Slide() {
    StartRoutine(SlideMotion());
    StartRoutine(CoolDownSlide());
}

void CharacterBase::GetHit(bool isKilled, engine::Transform* opponent) {
    if (HasShield() || HasWeapon()) {
        return;
    }
    if (state == CharacterState::Killed) {
        return;
    }
    if (isKilled) {
        Die();
        return;
    }
    if (state == CharacterState::Stun) {
        return;
    }
    state = CharacterState::Stun;
    timerSliding = SLIDE_CUT;
    PlayAnimation(FALL);
    if (opponent != nullptr) {
        const Vector3 here = transform().position();
        const Vector3 there = opponent->position();
        // Face the attacker on the floor, upright whatever the heights.
        if (Vector3{there.x - here.x, 0.0f, there.z - here.z}.sqrMagnitude() > 1e-8f) {
            transform().LookAt({there.x, here.y, there.z});
        }
    }
    if (rb) {
        // The knock-back starts from standing: while the agent walked the character, the
        // body only carried the agent's speed, which the fall ends.
        rb->SetVelocity(Vector3::zero());
        rb->AddForce(-transform().forward() * KNOCK_BACK_IMPULSE, engine::ForceMode::Impulse);
    }
    navAgent->SetEnabled(false);
    StartRoutine(Recover());
}

void CharacterBase::Die() {
    StopAllRoutines();
    DestroyCarriedItems();
    if (GameManager::HasInstance()) {
        std::erase(GameManager::Instance()->charactersAlive, this);
    }
    state = CharacterState::Killed;
    deadAnimation->SetActive(true);
    animator->gameObject()->SetActive(false);
    mainCharacter->SetActive(false);
    SetShown(sliderSlideHolder, false);
    SetShown(sliderWeaponHolder, false);
    panelName->gameObject()->SetActive(false);
    SetShown(shadow, false);
    if (rb) {
        rb->SetVelocity(Vector3::zero());
    }
    PlaySound(AudioType::Death);
    navAgent->SetEnabled(false);
    navAgent->SetSpeed(0.0f);
    animator->SetFloat(SPEED, 0.0f);
    if (MessageManager* bus = MessageManager::Instance(); bus != nullptr) {
        bus->SendMessage(Message(ZunMessageType::OnCharacterKilled, {MessageValue(this)}));
    }
    StartRoutine(DelayDisable(REMOVE_DEAD_AFTER));
}

void CharacterBase::PlayAnimation(const std::string& animationName) {
    animator->Play(CharacterAnimator::StringToHash(animationName));
}

bool CharacterBase::StaysOnFloor(Vector3 position) const {
    const engine::NavMesh* mesh = engine::NavigationSystem::Get().mesh();
    return mesh == nullptr ||
           mesh->SamplePosition(position, SLIDE_EDGE_REACH, floorHint_).has_value();
}

Vector3 CharacterBase::GetProjectiledPositionOnNavMesh(Vector3 position) const {
    if (const engine::NavMesh* mesh = engine::NavigationSystem::Get().mesh(); mesh != nullptr) {
        if (const std::optional<Vector3> onMesh =
                mesh->SamplePosition(position, NAV_MESH_REACH, floorHint_)) {
            return *onMesh;
        }
    }
    return transform().position();
}

void CharacterBase::Handle(const Message& message) {
    if (message.type == ZunMessageType::OnGameStart) {
        StartRoutine(CheckForSlideAI());
        StartWithWeaponIfEarned();
        return;
    }
    if (message.type != ZunMessageType::OnGameEnd) {
        HandleBotMessage(message);
        return;
    }
    // The match is over: everyone freezes where they stand, still in view.
    state = CharacterState::Killed;
    navAgent->SetEnabled(false);
    navAgent->SetSpeed(0.0f);
    animator->SetFloat(SPEED, 0.0f);
    animator->SetBool(IS_SLIDING, false);
    StopAllRoutines();
    SetEnabled(false);
}

void CharacterBase::FixedUpdate() {
    CheckForMove();
}

void CharacterBase::Update() {
    CheckForSlide();
    CheckForCharacterOnNavMesh();
}

void CharacterBase::LateUpdate() {
    StabilizePlayerUI();
}

void CharacterBase::OnCollisionStay(const engine::Collision& collision) {
    const engine::GameObject* other =
        collision.rigidbody != nullptr ? collision.rigidbody->gameObject() : collision.gameObject;
    if (other == nullptr) {
        return;
    }
    if (const auto* slider = other->GetComponent<CharacterBase>();
        slider != nullptr && slider->IsSliding()) {
        GetHit(false, &slider->transform());
    }
    if (other->CompareTag("Wall")) {
        timeElapseFindTargetPos = WALL_BUMP_ELAPSE;
    }
}

void CharacterBase::CheckForMove() {
    const GameState match = MatchState();
    if (match == GameState::Start || match == GameState::Pause) {
        return;
    }
    if (state != CharacterState::Normal) {
        return;
    }
    TakeInput();
    animator->SetFloat(SPEED, navAgent->velocity().sqrMagnitude());
}

void CharacterBase::TakeInput() {
    if (isSliding_) {
        return;
    }
    Vector3 destination;
    if (isPlayer_) {
        horizontal = engine::VirtualJoystick::GetHorizontalAxis(JOYSTICK);
        vertical = engine::VirtualJoystick::GetVerticalAxis(JOYSTICK);
        // Joystick up is north on the map and right is east, whichever way the character
        // faces.
        moveDirection = Vector3::forward() * vertical + Vector3::right() * horizontal;
        navAgent->SetIsStopped(moveDirection.sqrMagnitude() < MOVE_DEAD_ZONE);
        destination = GetProjectiledPositionOnNavMesh(transform().position() + moveDirection);
    } else {
        FindRandomTargetPos();
        destination = BotDestination();
    }
    navAgent->SetDestination(destination);
}

void CharacterBase::CheckForSlide() {
    if (engine::Input::GetMouseButtonUp(0) && canSlide && isPlayer_ &&
        MatchState() == GameState::Play && state == CharacterState::Normal) {
        Slide();
    }
}

void CharacterBase::CheckForCharacterOnNavMesh() {
    if (state == CharacterState::Killed) {
        return;
    }
    // A switched-off agent (sliding, stunned) is never on the mesh and takes no warp: no point
    // looking for where it would go.
    if (!navAgent->isOnNavMesh() && navAgent->isActiveAndEnabled()) {
        navAgent->Warp(GetProjectiledPositionOnNavMesh(transform().position()));
    }
}

void CharacterBase::StabilizePlayerUI() {
    // The tag and the bars hang from the character: undoing its turn, worked out once, keeps
    // each of them upright in the world, and while it has not turned they still are.
    const engine::Quaternion turn = transform().rotation();
    const bool turned = turn != stabilizedFor_;
    stabilizedFor_ = turn;
    const engine::Quaternion undoTurn = turn.Inverse();
    const auto keepUpright = [&](engine::Transform& overhead) {
        if (overhead.parent() == &transform()) {
            if (turned) {
                overhead.SetLocalRotation(undoTurn);
            }
        } else {
            overhead.SetRotation(engine::Quaternion::identity());
        }
    };
    keepUpright(panelName->transform());
    if (sliderSlideHolder) {
        keepUpright(sliderSlideHolder->transform());
    }
    if (sliderWeaponHolder) {
        keepUpright(sliderWeaponHolder->transform());
    }
}

engine::Routine CharacterBase::SlideMotion() {
    PlayAnimation(SLIDE);
    animator->SetBool(IS_SLIDING, true);
    if (isPlayer_) {
        PlaySound(AudioType::Slide);
    }
    isSliding_ = true;
    state = CharacterState::Slide;
    SetShown(fxSlide, true);
    navAgent->SetEnabled(false);
    if (rb) {
        // The dash replaces the run: the body keeps none of the agent's speed, so a slide
        // covers the same ground from a run as from standing.
        rb->SetVelocity(Vector3::zero());
    }
    timerSliding = 0.0f;
    // Counted in physics steps, summed in single precision: 25 moves, or 51 with a jetpack.
    while (timerSliding < jetPackTimeMultiplier * SLIDE_SECONDS) {
        const float step = engine::Time::fixedDeltaTime();
        const Vector3 next =
            transform().position() +
            transform().forward() * (slideSpeedMultiplier * navAgent->speed() * step);
        if (StaysOnFloor(next)) {
            transform().SetPosition(next);
        }
        co_await engine::WaitForFixedUpdate();
        timerSliding += engine::Time::fixedDeltaTime();
    }
    navAgent->SetEnabled(true);
    isSliding_ = false;
    if (state == CharacterState::Slide) {
        state = CharacterState::Normal;
    }
    animator->SetBool(IS_SLIDING, false);
    co_await engine::WaitForSeconds(SLIDE_TRAIL_LINGER);
    SetShown(fxSlide, false);
}

engine::Routine CharacterBase::CoolDownSlide() {
    canSlide = false;
    SetShown(sliderSlideHolder, true);
    float timer = 0.0f;
    while (timer < SLIDE_COOL_DOWN) {
        sliderSlide->SetLocalScale({timer / SLIDE_COOL_DOWN, 1.0f, 1.0f});
        co_await engine::NextFrame();
        timer += engine::Time::deltaTime();
    }
    SetShown(sliderSlideHolder, false);
    canSlide = true;
}

engine::Routine CharacterBase::Recover() {
    co_await engine::WaitForSeconds(STUN_SECONDS);
    state = CharacterState::Normal;
    navAgent->SetEnabled(true);
}

engine::Routine CharacterBase::DelayDisable(float delay) {
    co_await engine::WaitForSeconds(delay);
    gameObject()->SetActive(false);
}
