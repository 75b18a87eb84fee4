// The world's live components by type: what FindObjectsOfType, the cameras, the canvases and
// the renderer read every frame. The list must hold exactly the enabled components on active
// objects, in scene order, however they came alive; and the systems of a frame run in their
// declared order, whatever order they joined in.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "support/WorldFixture.h"

using engine::Component;
using engine::GameObject;
using engine::LoadSceneMode;

namespace {

// The base of the small family used here: Special and Sealed are Markers too, while Other is not
// and must never appear among them.
class Marker : public Component {};
class Special : public Marker {};
class Other : public Component {};
// Nothing can derive from a final type, so only this exact type can match it. A lookup may treat
// that case differently but must give the same answers.
class Sealed final : public Marker {};
// Not a component: found on one only through a component that also is one.
class Talker {
  public:
    virtual ~Talker() = default;
};
// Talker and Component are unrelated bases, so a lookup by Talker has to go through the whole
// object to get from one to the other.
class Speaker final : public Component, public Talker {};

class RegistryTest : public testing_support::WorldFixture {
  protected:
    // The objects carrying live markers, by name, as the registry lists them.
    static std::vector<std::string> Live() {
        std::vector<std::string> names;
        for (Marker* marker : engine::World::Current()->Components<Marker>()) {
            names.push_back(marker->name());
        }
        return names;
    }
    static Marker* Mark(GameObject* object) { return object->AddComponent<Marker>(); }
};

}  // namespace

TEST_F(RegistryTest, ListsLiveComponentsInSceneOrderHoweverTheyCameAlive) {
    GameObject* first = GameObject::Create("first");
    GameObject* child = GameObject::Create("first/child", first);
    GameObject* grandchild = GameObject::Create("first/child/grandchild", child);
    GameObject* second = GameObject::Create("second");
    // This first request comes while nothing is alive, so the markers below must be added to a
    // list that already exists.
    ASSERT_TRUE(Live().empty());
    // Alive in the opposite order of the scene's, after the list was first asked for.
    Mark(second);
    Mark(grandchild);
    // Enabled on being added and then switched off, so it has to leave the list again.
    Mark(child)->SetEnabled(false);
    Mark(first);
    EXPECT_EQ(Live(), (std::vector<std::string>{"first", "first/child/grandchild", "second"}));

    child->GetComponent<Marker>()->SetEnabled(true);
    // The child goes into the middle, after its parent and before the grandchild, and not at the
    // end.
    EXPECT_EQ(Live(), (std::vector<std::string>{"first", "first/child", "first/child/grandchild",
                                                "second"}));
    EXPECT_EQ(engine::FindObjectsOfType<Marker>().size(), 4u);
    EXPECT_EQ(engine::FindObjectOfType<Marker>()->name(), "first");
}

TEST_F(RegistryTest, DisablingDeactivatingAndDestroyingTakeComponentsOff) {
    GameObject* root = GameObject::Create("root");
    GameObject* child = GameObject::Create("child", root);
    GameObject* lone = GameObject::Create("lone");
    Mark(root);
    Mark(child);
    Marker* loneMarker = Mark(lone);
    ASSERT_EQ(Live().size(), 3u);

    root->SetActive(false);  // takes the child along
    EXPECT_EQ(Live(), std::vector<std::string>{"lone"});
    // The object stays active; switching off the component alone is enough to take it off the
    // list.
    loneMarker->SetEnabled(false);
    EXPECT_TRUE(Live().empty());
    EXPECT_EQ(engine::FindObjectsOfType<Marker>(true).size(), 3u)
        << "the inactive ones are still found when asked for";

    // Brings the child's marker back as well, so all three are live before the child is destroyed.
    root->SetActive(true);
    loneMarker->SetEnabled(true);
    engine::Destroy(child);
    EXPECT_EQ(Live().size(), 3u) << "destruction waits for the end of the frame";
    Step();
    EXPECT_EQ(Live(), (std::vector<std::string>{"root", "lone"}));
}

TEST_F(RegistryTest, TypesDerivedFromTheOneAskedForAreListedAndOthersNot) {
    GameObject* object = GameObject::Create("both");
    object->AddComponent<Other>();
    object->AddComponent<Special>();
    Mark(object);
    // Asked for only now: the list is made from what is alive already.
    EXPECT_EQ(Live(), (std::vector<std::string>{"both", "both"}));
    EXPECT_EQ(engine::FindObjectsOfType<Special>().size(), 1u);
    EXPECT_EQ(engine::FindObjectsOfType<Other>().size(), 1u);
    // Both the Marker and the Special list exist by now, so the new component has to join each of
    // them.
    auto* late = GameObject::Create("late")->AddComponent<Special>();
    EXPECT_EQ(engine::FindObjectsOfType<Marker>().back(), late);
    EXPECT_EQ(engine::FindObjectsOfType<Special>().back(), late);
}

// A lookup finds a component by the type it was made as, by any base of it and by an interface
// it carries, and never one of another type, however the object's components are ordered.
TEST_F(RegistryTest, ComponentsAreFoundByTheirOwnTypeTheirBasesAndTheirInterfaces) {
    GameObject* object = GameObject::Create("mixed");
    auto* other = object->AddComponent<Other>();
    auto* sealed = object->AddComponent<Sealed>();
    auto* special = object->AddComponent<Special>();
    auto* speaker = object->AddComponent<Speaker>();

    EXPECT_EQ(object->GetComponent<Other>(), other);
    EXPECT_EQ(object->GetComponent<Sealed>(), sealed);
    EXPECT_EQ(object->GetComponent<Special>(), special);
    // The Sealed was added before the Special, and the order of adding decides which one is found.
    EXPECT_EQ(object->GetComponent<Marker>(), sealed) << "the first that is a Marker";
    EXPECT_EQ(object->GetComponent<Speaker>(), speaker);
    EXPECT_EQ(object->GetComponent<Talker>(), speaker);
    EXPECT_EQ(object->GetComponents<Marker>(), (std::vector<Marker*>{sealed, special}));
    EXPECT_EQ(engine::FindObjectsOfType<Sealed>(), std::vector<Sealed*>{sealed});
    // With true the search also takes in inactive objects. Both ways of searching must agree on a
    // final type.
    EXPECT_EQ(engine::FindObjectsOfType<Sealed>(true), std::vector<Sealed*>{sealed});

    GameObject* plain = GameObject::Create("plain");
    plain->AddComponent<Marker>();
    plain->AddComponent<Other>();
    // A base does not count as its derived type: a plain Marker is neither a Sealed nor a Special.
    EXPECT_EQ(plain->GetComponent<Sealed>(), nullptr);
    EXPECT_EQ(plain->GetComponent<Special>(), nullptr);
    EXPECT_EQ(plain->GetComponent<Speaker>(), nullptr);
    EXPECT_EQ(plain->GetComponent<Talker>(), nullptr);
    // The Sealed, the Special and the plain one.
    EXPECT_EQ(engine::FindObjectsOfType<Marker>().size(), 3u);
}

TEST_F(RegistryTest, MovingObjectsReordersTheList) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    GameObject* c = GameObject::Create("c");
    Mark(a);
    Mark(b);
    Mark(c);
    ASSERT_EQ(Live(), (std::vector<std::string>{"a", "b", "c"}));

    a->transform().SetParent(&c->transform());
    // Nothing was enabled or disabled here, so the move alone must put the list in its new order:
    // a now follows its parent c.
    EXPECT_EQ(Live(), (std::vector<std::string>{"b", "c", "a"}));
    engine::DontDestroyOnLoad(b);
    EXPECT_EQ(Live(), (std::vector<std::string>{"c", "a", "b"})) << "kept objects come last";
}

TEST_F(RegistryTest, ScenesListInLoadOrderAndLeaveWithTheirObjects) {
    // The scenes are registered in the opposite order of their loading, which shows that loading
    // decides the order in the list.
    world->RegisterScene("Menu", [](engine::Scene&) { Mark(GameObject::Create("menu")); });
    world->RegisterScene("Arena", [](engine::Scene&) { Mark(GameObject::Create("arena")); });
    world->LoadSceneAsync("Arena", LoadSceneMode::Single);
    // Loading is asynchronous, so frames must run before the scene's objects exist.
    Step(2);
    world->LoadSceneAsync("Menu", LoadSceneMode::Additive);
    Step(2);
    EXPECT_EQ(Live(), (std::vector<std::string>{"arena", "menu"}));
    world->UnloadSceneAsync("Arena");
    // One frame is enough for the unloaded scene's objects to leave the list.
    Step();
    EXPECT_EQ(Live(), std::vector<std::string>{"menu"});
}

namespace {

// Writes each phase it is called for into a journal it only borrows, which must outlive it.
class JournalSystem : public engine::WorldSystem {
  public:
    JournalSystem(engine::SystemOrder order, std::string label, std::vector<std::string>& journal)
        : WorldSystem(order), label_(std::move(label)), journal_(journal) {}
    void Input() override { journal_.push_back(label_ + ".Input"); }
    void AfterUpdate(float) override { journal_.push_back(label_ + ".AfterUpdate"); }
    void Render() override { journal_.push_back(label_ + ".Render"); }

  private:
    std::string label_;
    std::vector<std::string>& journal_;
};

}  // namespace

TEST_F(RegistryTest, SystemsRunByTheirOrderThenTheOrderTheyJoined) {
    std::vector<std::string> journal;
    using engine::SystemOrder;
    // They are built and joined out of order, so the result can come only from the declared order.
    // The two Animation systems share one order and so keep the order in which they joined.
    JournalSystem render(SystemOrder::Render, "render", journal);
    JournalSystem nav(SystemOrder::Navigation, "nav", journal);
    JournalSystem tweens(SystemOrder::Animation, "tweens", journal);
    JournalSystem input(SystemOrder::Input, "input", journal);
    JournalSystem laterTweens(SystemOrder::Animation, "tweens2", journal);
    for (JournalSystem* system : {&render, &nav, &tweens, &input, &laterTweens}) {
        world->AddSystem(system);
    }
    Step();
    // A phase runs through all the systems before the next phase begins.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"input.Input", "tweens.Input", "tweens2.Input", "nav.Input",
                                        "render.Input", "input.AfterUpdate", "tweens.AfterUpdate",
                                        "tweens2.AfterUpdate", "nav.AfterUpdate",
                                        "render.AfterUpdate", "input.Render", "tweens.Render",
                                        "tweens2.Render", "nav.Render", "render.Render"}));
    // The world holds plain pointers to these locals, so they must be taken out before they go out
    // of scope.
    for (JournalSystem* system : {&render, &nav, &tweens, &input, &laterTweens}) {
        world->RemoveSystem(system);
    }
}

namespace {

// Joins a second system and leaves the frame from inside its own Input.
class Recruiter : public engine::WorldSystem {
  public:
    Recruiter(engine::World& world, engine::WorldSystem& recruit, std::vector<std::string>& journal)
        : WorldSystem(engine::SystemOrder::Input),
          world_(world),
          recruit_(recruit),
          journal_(journal) {}
    void Input() override {
        journal_.push_back("recruiter.Input");
        // Both calls change the world's list of systems while the world is going through it for
        // this very phase.
        world_.AddSystem(&recruit_);
        world_.RemoveSystem(this);
    }

  private:
    engine::World& world_;
    engine::WorldSystem& recruit_;
    std::vector<std::string>& journal_;
};

}  // namespace

TEST_F(RegistryTest, SystemsJoiningOrLeavingDuringAPhaseTakePartFromTheNextOne) {
    std::vector<std::string> journal;
    JournalSystem recruit(engine::SystemOrder::Render, "recruit", journal);
    // Enough systems that the list must grow when the recruit joins.
    std::vector<std::unique_ptr<JournalSystem>> crowd;
    // The world keeps the address of each system, so each is allocated on its own: when the vector
    // grows, only the pointers move.
    for (int i = 0; i < 8; ++i) {
        crowd.push_back(std::make_unique<JournalSystem>(engine::SystemOrder::Navigation,
                                                        "crowd" + std::to_string(i), journal));
        world->AddSystem(crowd.back().get());
    }
    Recruiter recruiter(*world, recruit, journal);
    // It joins last, but its Input order puts it ahead of the crowd, so the list changes before
    // any of them has had its turn.
    world->AddSystem(&recruiter);
    Step();
    const auto count = [&journal](const std::string& line) {
        return std::count(journal.begin(), journal.end(), line);
    };
    EXPECT_EQ(count("recruiter.Input"), 1);
    // The recruit sorts after the crowd, so a plain walk over the changing list would have reached
    // it in this same phase.
    EXPECT_EQ(count("recruit.Input"), 0) << "it joined after the Input phase had begun";
    EXPECT_EQ(count("recruit.AfterUpdate"), 1);
    // The last of the crowd must be neither missed nor run twice when the list changes ahead of
    // it.
    EXPECT_EQ(count("crowd7.Input"), 1) << "the others of the phase still ran once";
    Step();
    // The recruiter left in the first frame, so its count stays at one, while the recruit now gets
    // its first Input.
    EXPECT_EQ(count("recruiter.Input"), 1);
    EXPECT_EQ(count("recruit.Input"), 1);
    // The recruiter has already removed itself, so only the recruit and the crowd are left to take
    // out.
    world->RemoveSystem(&recruit);
    for (const auto& system : crowd) {
        world->RemoveSystem(system.get());
    }
}
