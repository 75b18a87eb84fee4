#pragma once
// Short UI animations made of tweens: a clip scales objects or fades their canvas groups
// from one value to another, each track with its own duration, delay and ease.
//
// Animator holds named states, each playing one clip ("Appear", "Disappear", ...): Play(name)
// stops whatever the animator was playing, puts every track at its first value at once and
// runs the clip; the states it played are kept in order so tests can see them. Animation is
// the older single-clip form that plays its clip when enabled. Both run on game time unless
// `unscaledTime` is set (a panel that opens while the game is paused).
//
//   AnimationClip appear{"Appear", {{AnimationTrack::Property::Scale, "", 0.6f, 1.0f, 0.2f},
//                                   {AnimationTrack::Property::Alpha, "", 0.0f, 1.0f, 0.2f}}};
//   animator->AddState(appear);
//   animator->Play("Appear");

#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

namespace engine {

struct AnimationTrack {
    enum class Property { Scale, Alpha };

    Property property = Property::Scale;
    // The animated object as a path of names below the animator's object; empty for itself.
    // Scale tracks set x and y of the local scale (z stays); alpha tracks set the opacity of
    // the object's canvas group, which it must have.
    std::string path;
    float from = 0.0f;
    float to = 1.0f;
    float duration = 0.25f;
    float delay = 0.0f;
    Ease ease = Ease::Linear;
};

struct AnimationClip {
    std::string name;
    std::vector<AnimationTrack> tracks;
    // Restarts every track at its end, without end.
    bool loop = false;

    // The time until the last track ends (one pass).
    float length() const;
};

class Animator : public Component {
  public:
    bool unscaledTime = false;
    // Played whenever the animator is enabled, if set.
    std::string defaultState;

    // Adds or replaces the state named as the clip.
    void AddState(AnimationClip clip);
    bool HasState(const std::string& name) const { return states_.contains(name); }
    // An unknown state is logged as a warning and changes nothing.
    void Play(const std::string& stateName);
    const std::string& currentState() const { return current_; }
    const std::vector<std::string>& playedStates() const { return played_; }
    bool IsPlaying() const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    std::map<std::string, AnimationClip> states_;
    std::string current_;
    std::vector<std::string> played_;
    std::vector<Tween> tweens_;
};

class Animation : public Component {
  public:
    AnimationClip clip;
    bool playAutomatically = true;
    bool unscaledTime = false;

    void Play();
    void Stop();
    bool isPlaying() const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    std::vector<Tween> tweens_;
};

}  // namespace engine
