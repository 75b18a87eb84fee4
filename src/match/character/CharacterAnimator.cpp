/*
 * Runs a character's animation as a small state machine and shows each state as a pose on the body
 * view. Play switches state on request, while Update makes the follow-on changes from the stored
 * parameters, the character's state and the time spent standing up. Both go through Enter, which
 * keeps the state, its start time and the pose in step.
 */
#include "match/character/CharacterAnimator.h"

#include <array>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "match/character/CharacterBase.h"
#include "match/sound/StepSoundPlayer.h"
#include "match/view/CharacterView.h"

namespace {

constexpr std::string_view SPEED = "Speed";
constexpr std::string_view IS_SLIDING = "IsSliding";

// Play hashes these names to find a state and StateName reads them back. A new state needs a row
// here, a pose in PoseOf and a case in Update.
constexpr std::array<std::pair<CharacterAnimator::State, const char*>, 5> STATES{{
    {CharacterAnimator::State::Idle, "Idle"},
    {CharacterAnimator::State::Run, "Run"},
    {CharacterAnimator::State::Slide, "Slide"},
    {CharacterAnimator::State::Fall, "Fall"},
    {CharacterAnimator::State::StandUp, "StandUp"},
}};

CharacterPose PoseOf(CharacterAnimator::State state) {
    switch (state) {
        case CharacterAnimator::State::Idle:
            return CharacterPose::Idle;
        case CharacterAnimator::State::Run:
            return CharacterPose::Running;
        case CharacterAnimator::State::Slide:
            return CharacterPose::Sliding;
        case CharacterAnimator::State::Fall:
            return CharacterPose::Fallen;
        case CharacterAnimator::State::StandUp:
            return CharacterPose::StandingUp;
    }
    return CharacterPose::Idle;
}

std::invalid_argument NoParameter(std::string_view name) {
    return std::invalid_argument(
        fmt::format("the character's animation controller has no parameter '{}'", name));
}

}  // namespace

uint32_t CharacterAnimator::StringToHash(std::string_view stateName) {
    // FNV-1a: cheap, and the same on every platform.
    uint32_t hash = 2166136261u;
    for (const char c : stateName) {
        // The cast gives bytes above 127 the same value whether char is signed or not.
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

const char* CharacterAnimator::StateName(State state) {
    for (const auto& [value, name] : STATES) {
        if (value == state) {
            return name;
        }
    }
    return "?";
}

void CharacterAnimator::Play(std::string_view stateName) {
    Play(StringToHash(stateName));
}

void CharacterAnimator::Play(uint32_t stateHash) {
    for (const auto& [state, name] : STATES) {
        if (StringToHash(name) == stateHash) {
            Enter(state);
            return;
        }
    }
    throw std::invalid_argument(
        fmt::format("the character's animation controller has no state of hash {}", stateHash));
}

void CharacterAnimator::SetFloat(std::string_view name, float value) {
    if (name != SPEED) {
        throw NoParameter(name);
    }
    speed_ = value;
}

float CharacterAnimator::GetFloat(std::string_view name) const {
    if (name != SPEED) {
        throw NoParameter(name);
    }
    return speed_;
}

void CharacterAnimator::SetBool(std::string_view name, bool value) {
    if (name != IS_SLIDING) {
        throw NoParameter(name);
    }
    isSliding_ = value;
}

bool CharacterAnimator::GetBool(std::string_view name) const {
    if (name != IS_SLIDING) {
        throw NoParameter(name);
    }
    return isSliding_;
}

void CharacterAnimator::Awake() {
    character_ = GetComponentInParent<CharacterBase>();
    if (!character_) {
        engine::Log::Warning("CharacterAnimator on '{}' is under no character; it never gets up",
                             name());
    }
    if (view) {
        // The callback captures `this`, so it must not outlive the component; the id kept here
        // lets OnDestroy remove it.
        footstepListener_ = view->AddFootstepListener([this] {
            if (stepSound) {
                stepSound->PlayStepSound();
            }
        });
    }
}

void CharacterAnimator::OnEnable() {
    speed_ = 0.0f;
    isSliding_ = false;
    Enter(State::Idle);
}

void CharacterAnimator::Update() {
    const float inState = engine::Time::time() - stateStart_;
    switch (state_) {
        case State::Idle:
        case State::Run:
            Enter(Locomotion());
            break;
        case State::Slide:
            // Slide played without the bool lasts only until the next Update, so SlideMotion sets
            // both together.
            if (!isSliding_) {
                Enter(Locomotion());
            }
            break;
        case State::Fall:
            // A fall played while the character is still Normal would turn into StandUp at the
            // next Update; GetHit sets Stun before it plays Fall.
            if (character_ && character_->state == CharacterState::Normal) {
                Enter(State::StandUp);
            }
            break;
        case State::StandUp:
            // Neither parameter cuts this short: a speed set meanwhile only decides which state
            // follows.
            if (inState >= CharacterView::STAND_UP_SECONDS) {
                Enter(Locomotion());
            }
            break;
    }
}

void CharacterAnimator::OnDestroy() {
    // Zero means Awake had no view to listen to.
    if (view && footstepListener_ != 0) {
        view->RemoveFootstepListener(footstepListener_);
    }
}

void CharacterAnimator::Enter(State state) {
    // The clock restarts only on a real change, so playing the current state again does not
    // prolong it.
    if (state != state_) {
        state_ = state;
        stateStart_ = engine::Time::time();
    }
    // Outside the check above because `state_` begins as Idle: the first enable changes no state,
    // yet the view must still get its pose.
    if (view) {
        view->SetPose(PoseOf(state));
    }
}

CharacterAnimator::State CharacterAnimator::Locomotion() const {
    // The limit itself is still Idle: 0.5 units per second squares to 0.25 and stands, 0.6 squares
    // to 0.36 and runs.
    return speed_ > RUN_SPEED ? State::Run : State::Idle;
}
