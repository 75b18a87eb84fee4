// How a bot plays: no planner, only a few timers, distances and dice. It roams from one random
// point of the arena to the next, fetches the nearest item whenever one lands or is taken
// while it has nothing to do, hunts the nearest other fighter while it holds a weapon and
// slides now and then. The player's character shares the component and ignores all of it.

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavigationSystem.h"
#include "foundation/Utils.h"
#include "match/character/CharacterBase.h"
#include "match/drops/ItemOnGround.h"
#include "match/flow/GameManager.h"

using engine::Vector3;

namespace {

// A roaming point this close counts as reached: the bot wants a new one.
constexpr float ROAM_POINT_REACHED = 5.0f;
// The hunt's first look round after arming, and how often it looks again.
constexpr float HUNT_FIRST_MIN = 0.5f;
constexpr float HUNT_FIRST_MAX = 1.0f;
constexpr float HUNT_AGAIN_MIN = 1.5f;
constexpr float HUNT_AGAIN_MAX = 2.0f;
// Between two thoughts of sliding; then one chance in SLIDE_ODDS.
constexpr float SLIDE_THINK_MIN = 1.0f;
constexpr float SLIDE_THINK_MAX = 2.0f;
constexpr int SLIDE_ODDS = 3;

float SqrDistance(Vector3 a, Vector3 b) {
    return (a - b).sqrMagnitude();
}

}  // namespace

void CharacterBase::FindRandomTargetPos() {
    if (timeElapseFindTargetPos < MAX_TIME_ELAPSE) {
        timeElapseFindTargetPos += engine::Time::fixedDeltaTime();
    }
    const Vector3 here = transform().position();
    if (Vector3::Distance(here, targetPos) >= ROAM_POINT_REACHED &&
        timeElapseFindTargetPos < MAX_TIME_ELAPSE) {
        return;
    }
    // Without an arena to roam (a showcase, a bench) the bot stays where it stands.
    if (!GameManager::HasInstance() || GameManager::Instance()->playZones.empty()) {
        targetPos = here;
        return;
    }
    Vector3 point = Utils::GetRandomPosOnMeshArray(GameManager::Instance()->playZones);
    point.y = here.y;
    targetPos = point;
    timeElapseFindTargetPos = 0.0f;
}

Vector3 CharacterBase::BotDestination() {
    const Vector3 goal = target ? target->transform().position() : targetPos;
    const engine::NavMesh* mesh = engine::NavigationSystem::Get().mesh();
    if (mesh == nullptr) {
        return transform().position();
    }
    if (mesh != botGoal_.mesh || goal != botGoal_.goal) {
        botGoal_.mesh = mesh;
        botGoal_.goal = goal;
        botGoal_.onMesh = mesh->SamplePosition(goal, NAV_MESH_REACH, botGoal_.hint);
    }
    return botGoal_.onMesh.value_or(transform().position());
}

void CharacterBase::HandleBotMessage(const Message& message) {
    // The dead lie still until they are cleared away: nothing is worth fetching for them.
    if (isPlayer_ || state == CharacterState::Killed) {
        return;
    }
    switch (message.type) {
        case ZunMessageType::OnTakeItem:
        case ZunMessageType::OnSpawnItemOnGround:
            // Asked while the message is delivered: an item just taken still stands, so the
            // bot that was walking to it does not look round before it is gone.
            if (!HasWeapon() && !target) {
                StartRoutine(FindClosestItemTarget());
            }
            break;
        case ZunMessageType::OnCharacterKilled:
            if (HasWeapon() && message.data && !message.data->empty()) {
                const CharacterBase* killed = message.data->front().AsObject<CharacterBase>();
                if (killed != nullptr && target.get() == killed->gameObject()) {
                    target = nullptr;
                }
            }
            break;
        default:
            break;
    }
}

engine::Routine CharacterBase::CheckForSlideAI() {
    if (isPlayer_) {
        co_return;
    }
    while (true) {
        while (state != CharacterState::Normal) {
            co_await engine::NextFrame();
        }
        co_await engine::WaitForSeconds(engine::Random::Range(SLIDE_THINK_MIN, SLIDE_THINK_MAX));
        // No second look at the state: a bot knocked over meanwhile may slide out of its fall.
        if (canSlide && engine::Random::Range(0, SLIDE_ODDS) == 0) {
            Slide();
        }
    }
}

engine::Routine CharacterBase::FindClosestItemTarget() {
    if (isPlayer_) {
        co_return;
    }
    // A frame later a box that just landed has left its item and a taken item has gone.
    co_await engine::NextFrame();
    const Vector3 here = transform().position();
    ItemOnGround* best = nullptr;
    float bestDistance = 0.0f;
    for (ItemOnGround* item : engine::World::Current()->Components<ItemOnGround>()) {
        const float distance = SqrDistance(here, item->transform().position());
        if (best == nullptr || distance < bestDistance) {
            best = item;
            bestDistance = distance;
        }
    }
    if (best != nullptr) {
        target = best->gameObject();
    }
}

engine::Routine CharacterBase::FindClosestAttackTarget() {
    if (isPlayer_) {
        co_return;
    }
    co_await engine::WaitForSeconds(engine::Random::Range(HUNT_FIRST_MIN, HUNT_FIRST_MAX));
    while (HasWeapon()) {
        if (GameManager::HasInstance()) {
            const Vector3 here = transform().position();
            CharacterBase* best = nullptr;
            float bestDistance = 0.0f;
            for (CharacterBase* other : GameManager::Instance()->charactersAlive) {
                if (other == this) {
                    continue;
                }
                const float distance = SqrDistance(here, other->transform().position());
                if (best == nullptr || distance < bestDistance) {
                    best = other;
                    bestDistance = distance;
                }
            }
            if (best != nullptr) {
                target = best->gameObject();
            }
        }
        co_await engine::WaitForSeconds(engine::Random::Range(HUNT_AGAIN_MIN, HUNT_AGAIN_MAX));
    }
    target = nullptr;
}
