/*
 * Runs all tweens from one hidden component. A factory builds a shared state, adds it to the
 * runner's list and returns a handle on it; once a frame the runner takes each state through its
 * delay, the reading of the start value, the eased steps and completion. Ending a tween sets its
 * finished flag rather than removing it, and the runner drops flagged states at the end of its
 * next pass, so the list can hold tweens that are already over.
 */
#include "engine/tween/Tween.h"

#include <cmath>
#include <optional>
#include <stdexcept>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

namespace detail {
struct TweenState {
    std::function<void()> captureStart;
    std::function<void(float)> apply;
    double duration = 0.0;
    double delay = 0.0;
    int loops = 1;  // below 0: without end
    LoopType loopType = LoopType::Restart;
    bool realTime = false;
    Ease ease = Ease::Linear;
    std::optional<AnimationCurve> curve;
    bool hasTarget = false;
    Ref<Object> target;
    Tween::Callback onUpdate;
    Tween::Callback onComplete;

    int64_t createdFrame = 0;
    double elapsed = 0.0;
    bool started = false;
    bool finished = false;  // completed or killed
};
}  // namespace detail

namespace {

using detail::TweenState;

// Clock sums are not exact: a one-second tween at 1/60 s frames must end on frame 60, not 61.
constexpr double SLACK = 1e-6;

float Eased(const TweenState& state, double position) {
    const auto p = static_cast<float>(position);
    return state.curve ? state.curve->Evaluate(p) : EaseValue(state.ease, p);
}

bool TargetLost(const TweenState& state) {
    return state.hasTarget && !state.target;
}

// Reads the start value once, at the first step after the delay or at a completing Kill, whichever
// comes first.
void Begin(TweenState& state) {
    if (!state.started) {
        state.started = true;
        state.captureStart();
    }
}

void Complete(TweenState& state) {
    // A ping-pong that makes an even number of passes ends where it began.
    const bool endsAtStart = state.loopType == LoopType::Yoyo && state.loops % 2 == 0;
    state.apply(Eased(state, endsAtStart ? 0.0 : 1.0));
    if (state.onUpdate) {
        state.onUpdate();
    }
    if (state.finished) {
        return;  // killed by its own update callback
    }
    // Set before the callback, so a Kill from inside it does nothing and completion cannot run
    // twice.
    state.finished = true;
    if (state.onComplete) {
        state.onComplete();
    }
}

void Advance(TweenState& state, int64_t frame, double gameDelta, double realDelta) {
    if (state.finished) {
        return;
    }
    // Checked before any getter or setter runs, since those may hold bare pointers into the
    // target.
    if (TargetLost(state)) {
        state.finished = true;
        return;
    }
    if (state.createdFrame == frame) {
        return;  // made during this frame: its time starts now
    }
    state.elapsed += state.realTime ? realDelta : gameDelta;
    if (state.elapsed + SLACK < state.delay) {
        return;
    }
    Begin(state);
    const double t = state.elapsed - state.delay;
    // Negative loops skip this test and run on. A zero duration passes it on the first step after
    // the delay, as its loops are held at 1, so the divisions below never meet zero.
    if (state.loops >= 0 && t + SLACK >= state.duration * state.loops) {
        Complete(state);
        return;
    }
    // With a duration of 2 and t = 2.5, cycle is 1 and position 0.25, which a yoyo turns into
    // 0.75. The flip comes before the easing, so the way back retraces the same values. Working
    // from the total time means one long frame can skip whole loops.
    const double cycle = std::floor(t / state.duration);
    double position = (t - cycle * state.duration) / state.duration;
    if (state.loopType == LoopType::Yoyo && std::fmod(cycle, 2.0) != 0.0) {
        position = 1.0 - position;
    }
    state.apply(Eased(state, position));
    if (state.onUpdate) {
        state.onUpdate();
    }
}

class TweenRunner final : public Component {
  public:
    std::vector<std::shared_ptr<TweenState>> tweens;

    static Ref<TweenRunner>& Current() {
        static Ref<TweenRunner> runner;
        return runner;
    }

    static TweenRunner& Ensure() {
        Ref<TweenRunner>& runner = Current();
        if (!runner) {
            if (World::Current() == nullptr) {
                throw std::logic_error("a tween needs a world to run in");
            }
            GameObject* object = GameObject::Create("[Tweens]");
            DontDestroyOnLoad(object);
            runner = object->AddComponent<TweenRunner>();
        }
        return *runner;
    }

    void Awake() override {
        world_ = World::Current();
        world_->AddSystem(&step_);
    }

    // Handles can outlive the runner. With their states marked finished they report inactive, and
    // a late Kill runs no callbacks.
    void OnDestroy() override {
        world_->RemoveSystem(&step_);
        for (const auto& tween : tweens) {
            tween->finished = true;
        }
        tweens.clear();
    }

    void Step() {
        const int64_t frame = Time::frameCount();
        const double gameDelta = Time::deltaTime();
        const double realDelta = Time::unscaledDeltaTime();
        // Tweens made by a callback during this pass wait for the next frame anyway.
        const size_t count = tweens.size();
        for (size_t i = 0; i < count; ++i) {
            // A copy, since a callback that creates a tween can make the vector reallocate and
            // move its elements.
            std::shared_ptr<TweenState> tween = tweens[i];
            try {
                Advance(*tween, frame, gameDelta, realDelta);
            } catch (const std::exception& e) {
                Log::Error("Exception in a tween: {}", e.what());
                tween->finished = true;
            } catch (...) {
                Log::Error("Exception in a tween: unknown error");
                tween->finished = true;
            }
        }
        std::erase_if(tweens, [](const auto& tween) { return tween->finished; });
    }

  private:
    struct FrameStep final : WorldSystem {
        explicit FrameStep(TweenRunner* owner)
            : WorldSystem(SystemOrder::Animation), runner(owner) {}
        void AfterUpdate(float) override { runner->Step(); }
        TweenRunner* runner;
    };

    World* world_ = nullptr;
    FrameStep step_{this};
};

}  // namespace

// Works in double because b - a can overflow an int, and a float holds every whole number exactly
// only up to 2^24. Halves round away from zero: 0 to 5 at 0.5 gives 3.
int TweenLerp(int a, int b, float k) {
    return static_cast<int>(std::lround(a + (static_cast<double>(b) - a) * k));
}

Tween Tween::Create(float duration, std::function<void()> captureStart,
                    std::function<void(float)> apply) {
    auto state = std::make_shared<TweenState>();
    state->captureStart = std::move(captureStart);
    state->apply = std::move(apply);
    state->duration = std::max(0.0f, duration);
    // The runner passes over a tween in its creation frame, so settings chained onto the handle
    // are in place before the first step.
    state->createdFrame = Time::frameCount();
    TweenRunner::Ensure().tweens.push_back(state);
    return Tween(state);
}

Tween Tween::Move(Transform& transform, Vector3 endValue, float duration) {
    // The lambdas hold a bare pointer; the target set below ends the tween before they could reach
    // a destroyed transform.
    Transform* t = &transform;
    return To<Vector3>([t] { return t->position(); }, [t](Vector3 p) { t->SetPosition(p); },
                       endValue, duration)
        .SetTarget(transform.gameObject());
}

Tween Tween::LocalMove(Transform& transform, Vector3 endValue, float duration) {
    Transform* t = &transform;
    return To<Vector3>([t] { return t->localPosition(); },
                       [t](Vector3 p) { t->SetLocalPosition(p); }, endValue, duration)
        .SetTarget(transform.gameObject());
}

Tween Tween::Scale(Transform& transform, Vector3 endValue, float duration) {
    Transform* t = &transform;
    return To<Vector3>([t] { return t->localScale(); }, [t](Vector3 s) { t->SetLocalScale(s); },
                       endValue, duration)
        .SetTarget(transform.gameObject());
}

// Clears the curve because a curve, when present, wins over the ease; the last call of either form
// counts.
Tween& Tween::SetEase(Ease ease) {
    if (state_) {
        state_->ease = ease;
        state_->curve.reset();
    }
    return *this;
}

Tween& Tween::SetEase(AnimationCurve curve) {
    if (state_) {
        state_->curve = std::move(curve);
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (state_) {
        state_->delay = std::max(0.0f, seconds);
    }
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (state_) {
        // A loop of no length would never end a frame's step.
        state_->loops = state_->duration > 0.0 ? (loops == 0 ? 1 : loops) : 1;
        state_->loopType = type;
    }
    return *this;
}

Tween& Tween::SetRealTime(bool realTime) {
    if (state_) {
        state_->realTime = realTime;
    }
    return *this;
}

// The separate flag tells a destroyed target from one never set, as both read as an empty Ref.
// Passing null unties the tween.
Tween& Tween::SetTarget(Object* target) {
    if (state_) {
        state_->hasTarget = target != nullptr;
        state_->target = target;
    }
    return *this;
}

Tween& Tween::OnUpdate(Callback callback) {
    if (state_) {
        state_->onUpdate = std::move(callback);
    }
    return *this;
}

Tween& Tween::OnComplete(Callback callback) {
    if (state_) {
        state_->onComplete = std::move(callback);
    }
    return *this;
}

// With `complete`, the last value is written and the callbacks run right here, outside the
// runner's own catch, so the caller gets their exceptions.
void Tween::Kill(bool complete) {
    if (!state_ || state_->finished) {
        return;
    }
    if (!complete || TargetLost(*state_)) {
        state_->finished = true;
        return;
    }
    // A tween still in its delay has not read its start value yet.
    Begin(*state_);
    Complete(*state_);
}

bool Tween::IsActive() const {
    return state_ && !state_->finished;
}

// Matches the exact object: Move targets the transform's game object, so passing the transform
// itself finds nothing. Tweens are gathered first because callbacks may add to the runner's list
// while it is walked.
int Tween::KillTweensOf(const Object* target, bool complete) {
    TweenRunner* runner = TweenRunner::Current().get();
    // Tweens without a target hold an empty Ref, which would match null.
    if (runner == nullptr || target == nullptr) {
        return 0;
    }
    // Completion callbacks may start new tweens; only the ones there now are killed.
    std::vector<std::shared_ptr<TweenState>> matching;
    for (const auto& tween : runner->tweens) {
        if (!tween->finished && tween->target.get() == target) {
            matching.push_back(tween);
        }
    }
    for (const auto& tween : matching) {
        Tween(tween).Kill(complete);
    }
    return static_cast<int>(matching.size());
}

int Tween::ActiveCount() {
    TweenRunner* runner = TweenRunner::Current().get();
    if (runner == nullptr) {
        return 0;
    }
    int count = 0;
    for (const auto& tween : runner->tweens) {
        count += tween->finished ? 0 : 1;
    }
    return count;
}

}  // namespace engine
