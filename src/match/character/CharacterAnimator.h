#pragma once
// The animation controller of a character, on the object that holds its living body. The
// character plays three states by name and sets two parameters; the rest is this
// controller's own:
//
//   Slide      the dive, for as long as the bool "IsSliding" holds
//   Fall       knocked over, until the character is on its feet again (state Normal), then
//              StandUp
//   StandUp    back on its feet over CharacterView::STAND_UP_SECONDS, then Idle or Run
//   Idle, Run  by the float "Speed" (the squared speed of the character's agent)
//
// The body view shows the state as its pose. Each footfall of the running body goes to the
// footstep player, which only sounds for the player's character.
//
// Showing the controller's object again (a revive) starts it afresh: Idle, parameters at rest.

#include <cstdint>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class CharacterBase;
class CharacterView;
class StepSoundPlayer;

class CharacterAnimator : public engine::Component {
  public:
    // "Speed" above this (half a unit per second, squared) shows the body running.
    static constexpr float RUN_SPEED = 0.25f;

    enum class State { Idle, Run, Slide, Fall, StandUp };

    // --- template settings
    engine::Ref<CharacterView> view;
    engine::Ref<StepSoundPlayer> stepSound;

    // The hash a state is played by.
    static uint32_t StringToHash(std::string_view stateName);
    static const char* StateName(State state);

    // Switches to the state at once. A name or hash of no state of this controller throws
    // std::invalid_argument.
    void Play(std::string_view stateName);
    void Play(uint32_t stateHash);
    State state() const { return state_; }

    // The parameters "Speed" (float) and "IsSliding" (bool); another name throws
    // std::invalid_argument.
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void Enter(State state);
    State Locomotion() const;

    engine::Ref<CharacterBase> character_;
    State state_ = State::Idle;
    float stateStart_ = 0.0f;
    float speed_ = 0.0f;
    bool isSliding_ = false;
    int footstepListener_ = 0;
};
