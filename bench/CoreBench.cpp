// What the engine core costs the game every frame: the frame loop over many components, the
// routines that wait one frame at a time, and a message delivered to many subscribers. Each
// benchmark reports its cost per unit of work as `per_component`, `per_resume` or
// `per_subscriber` (seconds, printed with an SI prefix: 25n is 25 ns).

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "foundation/MessageManager.h"

namespace {

constexpr double FRAME = 1.0 / 60.0;

// Runs the world's frames on a virtual clock, as the headless backend does.
class FrameClock {
  public:
    explicit FrameClock(engine::World& world) : world_(world) {}
    void Frame() {
        ++frames_;
        world_.Frame(static_cast<float>(FRAME), static_cast<double>(frames_) * FRAME);
    }

  private:
    engine::World& world_;
    long frames_ = 0;
};

// Seconds per unit of work, from `units` done in every iteration.
benchmark::Counter PerUnit(int units) {
    return benchmark::Counter(
        static_cast<double>(units),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The timed loop; `work` is one iteration.
template <class Work>
void Measure(benchmark::State& state, Work&& work) {
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's idiom
        work();
    }
}

class EmptyUpdate : public engine::Component {
  public:
    void Update() override {}
};

void BM_FrameWithEmptyUpdates(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::World world;
    for (int i = 0; i < count; ++i) {
        engine::GameObject::Create("Object")->AddComponent<EmptyUpdate>();
    }
    FrameClock clock(world);
    clock.Frame();  // every Start is behind us
    Measure(state, [&clock] { clock.Frame(); });
    state.counters["per_component"] = PerUnit(count);
}
BENCHMARK(BM_FrameWithEmptyUpdates)->Arg(10'000)->Unit(benchmark::kMicrosecond);

class Spinner : public engine::Component {
  public:
    static engine::Routine EveryFrame() {
        for (;;) {
            co_await engine::NextFrame{};
        }
    }
};

void BM_RoutinesAwaitingNextFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::World world;
    auto* owner = engine::GameObject::Create("Spinners")->AddComponent<Spinner>();
    for (int i = 0; i < count; ++i) {
        owner->StartRoutine(Spinner::EveryFrame());
    }
    FrameClock clock(world);
    clock.Frame();
    Measure(state, [&clock] { clock.Frame(); });
    state.counters["per_resume"] = PerUnit(count);
}
BENCHMARK(BM_RoutinesAwaitingNextFrame)->Arg(100'000)->Unit(benchmark::kMicrosecond);

class CountingSubscriber : public IMessageHandle {
  public:
    void Handle(const Message& message) override {
        (void)message;
        ++received;
    }
    long received = 0;
};

void BM_BusDelivery(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::World world;
    auto* bus = engine::GameObject::Create("MessageManager")->AddComponent<MessageManager>();
    std::vector<std::unique_ptr<CountingSubscriber>> subscribers;
    for (int i = 0; i < count; ++i) {
        subscribers.push_back(std::make_unique<CountingSubscriber>());
        bus->AddSubcriber(ZunMessageType::OnGameStart, subscribers.back().get());
    }
    const Message message(ZunMessageType::OnGameStart);
    Measure(state, [bus, &message] { bus->SendMessage(message); });
    benchmark::DoNotOptimize(subscribers.front()->received);
    state.counters["per_subscriber"] = PerUnit(count);
}
BENCHMARK(BM_BusDelivery)->Arg(100);

}  // namespace
