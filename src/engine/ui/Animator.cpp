/*
 * Plays clips by turning each usable track into one tween. Playing kills the previous tweens,
 * writes each track's first value at once and starts new tweens that target the playing component,
 * so they end with it. Enabling can start a clip from its beginning; disabling kills the tweens
 * and leaves the objects at the values they had reached.
 */
#include "engine/ui/Animator.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {
namespace {

// Looks the object up once, when the clip starts, and returns a function that writes to it, or an
// empty one after a warning. That function checks a Ref on every call, because the tween's own
// target is the playing component and not the animated object.
std::function<void(float)> Setter(GameObject& root, const AnimationTrack& track,
                                  const std::string& clipName) {
    GameObject* object = &root;
    if (!track.path.empty()) {
        Transform* found = root.transform().Find(track.path);
        if (found == nullptr) {
            Log::Warning("Animation '{}' on '{}' animates '{}', which does not exist", clipName,
                         root.name(), track.path);
            return nullptr;
        }
        object = found->gameObject();
    }
    if (track.property == AnimationTrack::Property::Scale) {
        Ref<GameObject> target(object);
        return [target](float s) {
            if (GameObject* o = target.get(); o != nullptr) {
                const Vector3 scale = o->transform().localScale();
                o->transform().SetLocalScale({s, s, scale.z});
            }
        };
    }
    Ref<CanvasGroup> group(object->GetComponent<CanvasGroup>());
    if (!group) {
        Log::Warning("Animation '{}' on '{}' fades '{}', which has no canvas group", clipName,
                     root.name(), object->name());
        return nullptr;
    }
    return [group](float alpha) {
        if (CanvasGroup* g = group.get(); g != nullptr) {
            g->alpha = alpha;
        }
    };
}

// Puts every track of `clip` at its first value and starts its tweens.
std::vector<Tween> PlayClip(Component& owner, const AnimationClip& clip, bool unscaledTime) {
    std::vector<Tween> tweens;
    for (const AnimationTrack& track : clip.tracks) {
        std::function<void(float)> set = Setter(*owner.gameObject(), track, clip.name);
        if (!set) {
            continue;
        }
        set(track.from);
        // Each track loops on its own duration, so looping tracks of 0.2 and 0.3 seconds drift
        // apart, and the delay is waited out only once.
        tweens.push_back(Tween::FromTo(track.from, track.to, track.duration, set)
                             .SetDelay(track.delay)
                             .SetEase(track.ease)
                             .SetLoops(clip.loop ? -1 : 1)
                             .SetRealTime(unscaledTime)
                             .SetTarget(&owner));
    }
    return tweens;
}

void KillAll(std::vector<Tween>& tweens) {
    for (Tween& tween : tweens) {
        tween.Kill();
    }
    tweens.clear();
}

// Handles of tweens that ran out stay in the list until the next kill, so its size alone says
// nothing.
bool AnyActive(const std::vector<Tween>& tweens) {
    return std::any_of(tweens.begin(), tweens.end(),
                       [](const Tween& tween) { return tween.IsActive(); });
}

}  // namespace

float AnimationClip::length() const {
    float end = 0.0f;
    // Tracks run side by side, so the latest end counts: 0.1 + 0.2 and 0 + 0.25 give 0.3.
    for (const AnimationTrack& track : tracks) {
        end = std::max(end, track.delay + track.duration);
    }
    return end;
}

// Running tweens hold copies of the track values, so replacing a state that is playing shows only
// at its next Play.
void Animator::AddState(AnimationClip clip) {
    std::string name = clip.name;
    states_[std::move(name)] = std::move(clip);
}

void Animator::Play(const std::string& stateName) {
    const auto it = states_.find(stateName);
    if (it == states_.end()) {
        Log::Warning("Animator on '{}' has no state '{}'", gameObject()->name(), stateName);
        return;
    }
    KillAll(tweens_);
    current_ = stateName;
    played_.push_back(stateName);
    tweens_ = PlayClip(*this, it->second, unscaledTime);
}

bool Animator::IsPlaying() const {
    return AnyActive(tweens_);
}

void Animator::OnEnable() {
    if (!defaultState.empty()) {
        Play(defaultState);
    }
}

// The current state keeps its name here, so it does not tell whether anything still plays.
void Animator::OnDisable() {
    KillAll(tweens_);
}

void Animation::Play() {
    KillAll(tweens_);
    // The clock is chosen here; changing `unscaledTime` later takes effect at the next Play.
    tweens_ = PlayClip(*this, clip, unscaledTime);
}

void Animation::Stop() {
    KillAll(tweens_);
}

bool Animation::isPlaying() const {
    return AnyActive(tweens_);
}

void Animation::OnEnable() {
    if (playAutomatically) {
        Play();
    }
}

void Animation::OnDisable() {
    KillAll(tweens_);
}

}  // namespace engine
