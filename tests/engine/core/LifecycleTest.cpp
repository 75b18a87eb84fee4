// The order in which the engine calls components, and what creating, deactivating and
// destroying objects does to them.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "support/WorldFixture.h"

using engine::Component;
using engine::GameObject;
using engine::Ref;

namespace {

// Writes every callback it receives into a shared journal as "name.Callback".
class Recorder : public Component {
  public:
    // The journal is borrowed and must outlive the component, which still writes to it when it is
    // disabled and destroyed.
    Recorder(std::vector<std::string>* journal, std::string label)
        : journal_(journal), label_(std::move(label)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

  private:
    void Note(const char* callback) { journal_->push_back(label_ + "." + callback); }
    std::vector<std::string>* journal_;
    std::string label_;
};

// Fails in every Update, to show what an exception does to the rest of the frame.
class Thrower : public Component {
  public:
    void Update() override { throw std::runtime_error("boom"); }
};

class Counter : public Component {
  public:
    void Update() override { ++updates; }
    int updates = 0;
};

class LifecycleTest : public testing_support::WorldFixture {
  protected:
    std::vector<std::string> journal;

    // The label names both the object and its journal entries. Awake and OnEnable may already be
    // in the journal when this returns, so tests that don't care about them call Take first.
    Recorder* MakeRecorder(const std::string& label, GameObject* parent = nullptr) {
        return GameObject::Create(label, parent)->AddComponent<Recorder>(&journal, label);
    }
    // Hands over the entries so far and leaves the journal empty, so each expectation sees only
    // the calls made since the last Take.
    std::vector<std::string> Take() { return std::exchange(journal, {}); }
};

}  // namespace

TEST_F(LifecycleTest, FirstFrameRunsStartBeforeTheFirstStepsThenUpdatesInOrder) {
    MakeRecorder("a");
    // Awake and OnEnable run inside AddComponent itself; Start waits for the next frame.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    // 1/60 s frames and 0.02 s physics steps: the first frame has no step, the second has one.
    Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));
    Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectCreatedInactiveWakesOnlyWhenActivated) {
    GameObject* object = GameObject::Create("sleeper");
    // The object is switched off before the component is added, since adding one to an active
    // object would wake it at once.
    object->SetActive(false);
    object->AddComponent<Recorder>(&journal, "s");
    Step(3);
    EXPECT_TRUE(Take().empty());
    object->SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"s.Awake", "s.OnEnable"}));
    Step();
    // Only the first entry is checked: whatever else the frame runs, Start has to come before it.
    EXPECT_EQ(Take().front(), "s.Start");
}

TEST_F(LifecycleTest, DisabledComponentGetsStartOnlyOnceEnabled) {
    Recorder* r = MakeRecorder("r");
    r->SetEnabled(false);
    // Drops the Awake, OnEnable and OnDisable of the setup.
    Take();
    Step(2);
    EXPECT_TRUE(Take().empty());
    r->SetEnabled(true);
    Step();
    // The third frame ends at 0.05 s and so passes the physics step at 0.04 s, which is why there
    // is one FixedUpdate. Start comes before it although two frames have gone by.
    EXPECT_EQ(Take(), (std::vector<std::string>{"r.OnEnable", "r.Start", "r.FixedUpdate",
                                                "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesTheWholeSubtree) {
    Recorder* parent = MakeRecorder("p");
    MakeRecorder("c", parent->gameObject());
    Step();
    Take();
    parent->gameObject()->SetActive(false);
    // Callbacks go from parent to child, both here and when the subtree is switched on again.
    EXPECT_EQ(Take(), (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
    EXPECT_FALSE(parent->gameObject()->transform().GetChild(0)->gameObject()->activeInHierarchy());
    Step(2);
    EXPECT_TRUE(Take().empty());
    parent->gameObject()->SetActive(true);
    // Awake belongs to the first activation only, so it does not appear again.
    EXPECT_EQ(Take(), (std::vector<std::string>{"p.OnEnable", "c.OnEnable"}));
}

TEST_F(LifecycleTest, DestroyWaitsForTheEndOfTheFrameThenDisablesAndDestroys) {
    Recorder* r = MakeRecorder("d");
    // These handles do not keep their targets alive: they turn false and give null once the target
    // is destroyed.
    Ref<GameObject> handle(r->gameObject());
    Ref<Component> componentHandle(r);
    Step();
    Take();
    engine::Destroy(r->gameObject());
    EXPECT_TRUE(handle) << "destruction is deferred to the end of the frame";
    Step();
    // The doomed object still gets its whole last frame. OnDisable then comes before OnDestroy, as
    // it does for a component that is merely switched off first.
    EXPECT_EQ(Take(), (std::vector<std::string>{"d.FixedUpdate", "d.Update", "d.LateUpdate",
                                                "d.OnDisable", "d.OnDestroy"}));
    EXPECT_FALSE(handle);
    EXPECT_FALSE(componentHandle);
    EXPECT_EQ(handle.get(), nullptr);
    EXPECT_TRUE(engine::FindObjectsOfType<Recorder>().empty());
}

TEST_F(LifecycleTest, DelayedDestroyCountsGameTime) {
    Recorder* r = MakeRecorder("late");
    Ref<GameObject> handle(r->gameObject());
    engine::Destroy(r->gameObject(), 0.5f);
    // 0.45 s of the 0.5 s delay pass here. The second at time scale 0 adds nothing, and the last
    // 0.1 s brings the total to 0.55 s, past the deadline.
    RunFor(0.45);
    EXPECT_TRUE(handle);
    engine::Time::SetTimeScale(0.0f);
    RunFor(1.0);
    EXPECT_TRUE(handle) << "no game time passes at time scale 0";
    // Game time has to run again, or the remaining 0.05 s would never pass.
    engine::Time::SetTimeScale(1.0f);
    RunFor(0.1);
    EXPECT_FALSE(handle);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
    Recorder* r = MakeRecorder("k");
    Counter* counter = r->gameObject()->AddComponent<Counter>();
    Take();
    r->gameObject()->RemoveComponent(r);
    Step();
    // Removal is deferred like destruction, so the component still gets Start and the updates of
    // this frame before it is disabled and destroyed.
    EXPECT_EQ(Take(), (std::vector<std::string>{"k.Start", "k.Update", "k.LateUpdate",
                                                "k.OnDisable", "k.OnDestroy"}));
    EXPECT_EQ(counter->gameObject()->GetComponent<Recorder>(), nullptr);
    Step();
    // The sibling ran in both frames, so removing one component neither stops the object nor skips
    // its other components.
    EXPECT_EQ(counter->updates, 2);
    EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, InstantiateWakesComponentsOnlyAfterTheWholeTemplateIsBuilt) {
    // A component that looks for its sibling and its child in Awake, as scene scripts do.
    struct Finder : Component {
        bool sawCounter = false;
        bool sawChild = false;
        void Awake() override {
            sawCounter = GetComponent<Counter>() != nullptr;
            sawChild = GetComponentsInChildren<Recorder>().size() == 1;
        }
    };
    engine::Template prefab{
        "Hero", [this](GameObject& root) {
            // The Finder is added before the sibling and the child it looks for. Were it woken on
            // being added, as on an ordinary active object, it would see neither.
            root.AddComponent<Finder>();
            root.AddComponent<Counter>();
            GameObject::Create("Hat", &root)->AddComponent<Recorder>(&journal, "hat");
            EXPECT_TRUE(journal.empty()) << "nothing wakes while building";
        }};
    GameObject* hero = engine::Instantiate(prefab, {1, 0, 2});
    EXPECT_TRUE(hero->GetComponent<Finder>()->sawCounter);
    EXPECT_TRUE(hero->GetComponent<Finder>()->sawChild);
    EXPECT_EQ(Take(), (std::vector<std::string>{"hat.Awake", "hat.OnEnable"}));
    EXPECT_EQ(hero->transform().position(), engine::Vector3(1, 0, 2));
}

TEST_F(LifecycleTest, ExceptionInACallbackIsLoggedAndTheFrameGoesOn) {
    // The thrower is created first, so its exception comes before the counter's turn in each frame
    // and would stop the counter if it escaped.
    GameObject::Create("bad")->AddComponent<Thrower>();
    Counter* counter = GameObject::Create("good")->AddComponent<Counter>();
    Step(3);
    EXPECT_EQ(counter->updates, 3);
    // One error per frame: the component is not switched off after its first failure. The message
    // names the callback, the object and the exception's text.
    EXPECT_EQ(CountLogs(engine::LogLevel::Error), 3);
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "Update on 'bad': boom"));
}

TEST_F(LifecycleTest, CallbackThatDestroysOthersDuringUpdateIsSafe) {
    struct Killer : Component {
        Ref<GameObject> victim;
        // After the first frame the victim is gone and get() gives null, so in the later frames
        // Destroy is called with null and has to accept it.
        void Update() override { engine::Destroy(victim.get()); }
    };
    Counter* victim = GameObject::Create("victim")->AddComponent<Counter>();
    GameObject::Create("killer")->AddComponent<Killer>()->victim = victim->gameObject();
    Step(3);
    EXPECT_EQ(engine::FindObjectsOfType<Counter>().size(), 0u);
    // Only the killer is left.
    EXPECT_EQ(world->objectCount(), 1u);
}

TEST_F(LifecycleTest, FindObjectsOfTypeFollowsSceneOrderAndSkipsInactive) {
    Counter* a = GameObject::Create("a")->AddComponent<Counter>();
    Counter* child = GameObject::Create("a1", a->gameObject())->AddComponent<Counter>();
    Counter* b = GameObject::Create("b")->AddComponent<Counter>();
    Counter* hidden = GameObject::Create("hidden")->AddComponent<Counter>();
    hidden->gameObject()->SetActive(false);
    // Scene order is depth first: a child comes right after its parent and before the parent's
    // next sibling.
    EXPECT_EQ(engine::FindObjectsOfType<Counter>(), (std::vector<Counter*>{a, child, b}));
    EXPECT_EQ(engine::FindObjectsOfType<Counter>(true),
              (std::vector<Counter*>{a, child, b, hidden}));
    // The search includes the object it starts from, so a counts as well as its child.
    EXPECT_EQ(a->gameObject()->GetComponentsInChildren<Counter>().size(), 2u);
    child->gameObject()->SetActive(false);
    EXPECT_EQ(a->gameObject()->GetComponentsInChildren<Counter>().size(), 1u);
    EXPECT_EQ(a->gameObject()->GetComponentsInChildren<Counter>(true).size(), 2u);
    // The search upwards also begins at the component's own object, and finds it even though that
    // object is inactive.
    EXPECT_EQ(child->GetComponentInParent<Counter>(), child);
}
