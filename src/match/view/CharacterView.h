#pragma once
// A character's body as seen from above: shoulders and body in the skin's colours and
// pattern, hands and feet, the head with a hat, and eyes on the front of the head so the
// player can tell where it faces (its object's forward, +z). The pose shows what the
// character is doing; the animation controller of the character sets it.
//
//   running      feet and hands swing at a steady cadence; each footfall raises the footstep
//                listeners (the footstep sound hangs there)
//   sliding      stretched forward in a dive, hands ahead
//   fallen       on its back, head away from the way it faces, stars circling the head
//   standingUp   back from fallen to standing over STAND_UP_SECONDS
//   dead         lying like fallen, greyed, crossed-out eyes

#include <functional>
#include <vector>

#include "data/Skin.h"
#include "engine/core/Color.h"
#include "engine/render/Renderable.h"

enum class CharacterPose { Idle, Running, Sliding, Fallen, StandingUp, Dead };
class CharacterView : public engine::Renderable {
  public:
    static constexpr float STAND_UP_SECONDS = 0.6f;
    static constexpr float STEPS_PER_SECOND = 3.2f;

    float radius = 0.75f;  // half the shoulder width, in local units
    engine::Color bodyColor{0.91f, 0.27f, 0.23f};
    engine::Color patternColor = engine::Color::white();
    SkinPattern pattern = SkinPattern::Solid;
    engine::Color skinColor{1.0f, 0.85f, 0.7f};
    HatShape hat = HatShape::None;
    engine::Color hatColor{0.85f, 0.23f, 0.19f};
    engine::Color hatAccentColor = engine::Color::white();
    bool castShadow = false;

    CharacterPose pose() const { return pose_; }
    // Changes the pose (its clock starts again; setting the current pose changes nothing).
    void SetPose(CharacterPose pose);
    // Seconds of game time in the current pose.
    float poseTime() const;

    int AddFootstepListener(std::function<void()> listener);
    void RemoveFootstepListener(int id);

    void OnEnable() override;
    void Update() override;

    float BoundingRadius() const override;
    void Draw(engine::RenderContext& context) const override;

  private:
    CharacterPose pose_ = CharacterPose::Idle;
    float poseStart_ = 0.0f;
    float stride_ = 0.0f;  // running cycles so far; a footfall at every half
    std::vector<std::pair<int, std::function<void()>>> footstepListeners_;
    int nextListener_ = 1;
    bool notifyingFootstep_ = false;
};
