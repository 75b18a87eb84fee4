// Bodies and colliders as components: transforms and bodies in step both ways, contact
// callbacks reaching the objects involved, compound bodies, and objects switched off while
// their contacts are being told.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

// Notes every contact callback as "Kind:other".
class ContactLog : public Component {
  public:
    // Entries stay in the order the callbacks came, and several tests compare the whole list, so a
    // repeated, missing or out-of-order callback fails them.
    std::vector<std::string> events;
    void OnCollisionEnter(const Collision& c) override { Note("CollisionEnter", c.gameObject); }
    void OnCollisionExit(const Collision& c) override { Note("CollisionExit", c.gameObject); }
    void OnTriggerEnter(Collider* other) override { Note("TriggerEnter", other->gameObject()); }
    void OnTriggerExit(Collider* other) override { Note("TriggerExit", other->gameObject()); }
    // Stay callbacks are counted and not listed, so the event list does not depend on how many
    // steps a test runs.
    void OnCollisionStay(const Collision&) override { ++stays; }
    void OnTriggerStay(Collider*) override { ++stays; }
    int stays = 0;
    // Matches the whole entry, kind and name together, and counts repeats, so an expected 1 also
    // rules out a second Enter.
    int Count(const std::string& entry) const {
        return static_cast<int>(std::count(events.begin(), events.end(), entry));
    }

  private:
    // Builds its own string from the name at the time of the call, so an entry outlives the object
    // it names. `other` is dereferenced unchecked and must not be null.
    void Note(const char* kind, GameObject* other) {
        events.push_back(std::string(kind) + ":" + other->name());
    }
};

// Hears of touches only through the log it is made from.
class InheritedLog final : public ContactLog {};

// Hears of one kind of callback alone.
class ExitCounter final : public Component {
  public:
    int exits = 0;
    void OnTriggerExit(Collider*) override { ++exits; }
};

class PhysicsComponentTest : public testing_support::WorldFixture {
  protected:
    // Builds a logged sphere of radius 0.5. Two such balls touch once their centres are within
    // 1.0, the figure behind the distances below. With `withBody` false the collider has no
    // Rigidbody and moves only when a test sets its transform.
    GameObject* Ball(const std::string& name, Vector3 at, bool withBody = true) {
        GameObject* o = GameObject::Create(name);
        o->transform().SetPosition(at);
        if (withBody) {
            o->AddComponent<Rigidbody>();
        }
        o->AddComponent<SphereCollider>()->SetRadius(0.5f);
        o->AddComponent<ContactLog>();
        return o;
    }
    // Callers dereference the result unchecked, so the object needs a ContactLog: Ball adds one,
    // while the ground, hero, weapon and bar get theirs by hand.
    static ContactLog* LogOf(GameObject* o) { return o->GetComponent<ContactLog>(); }
};

}  // namespace

TEST_F(PhysicsComponentTest, ImpulseMovesTheObjectAndAScriptMoveTeleportsTheBody) {
    GameObject* ball = Ball("ball", {0, 0, 0});
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->SetMass(2.0f);
    Step();
    rb->AddForce({4, 0, 0}, ForceMode::Impulse);
    // The impulse of 4 on mass 2 gives 2 units per second, readable before the next step runs.
    EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-4f);
    Step(6);  // five physics steps of 0.02 s at 2 units per second
    // The tolerance of 0.03 is less than the 0.04 covered in one physics step, so one step too
    // many or too few would fail.
    EXPECT_NEAR(ball->transform().position().x, 0.2f, 0.03f);
    EXPECT_EQ(ball->transform().position().z, 0.0f);

    ball->transform().SetPosition({10, 0, 10});
    Step(2);
    EXPECT_NEAR(ball->transform().position().z, 10.0f, 1e-4f)
        << "the body went where the script put it";
    // Still moving at 2 units per second along x, the ball must already be past the 10 it was put
    // at.
    EXPECT_GT(ball->transform().position().x, 10.0f) << "and kept its velocity";
}

TEST_F(PhysicsComponentTest, SolidContactsReachBothObjectsOnceAndEndWithExit) {
    GameObject* a = Ball("a", {0, 0, 0});
    GameObject* b = Ball("b", {3, 0, 0});
    b->GetComponent<Rigidbody>()->SetIsKinematic(true);
    Step();
    // The surfaces are 2 units apart, so at 10 units per second they meet after about 0.2 s, well
    // inside the 0.5 s run.
    a->GetComponent<Rigidbody>()->SetVelocity({10, 0, 0});
    RunFor(0.5);
    EXPECT_EQ(LogOf(a)->Count("CollisionEnter:b"), 1);
    EXPECT_EQ(LogOf(b)->Count("CollisionEnter:a"), 1);
    a->GetComponent<Rigidbody>()->SetVelocity({-10, 0, 0});
    RunFor(0.5);
    EXPECT_EQ(LogOf(a)->Count("CollisionExit:b"), 1);
    EXPECT_EQ(LogOf(b)->Count("CollisionExit:a"), 1);
    EXPECT_GT(LogOf(a)->stays, 0);
}

TEST_F(PhysicsComponentTest, ScriptMovedTriggerSeesAStaticColliderOnlyWhenHeightsMeet) {
    GameObject* ground = GameObject::Create("Ground");
    // The floor is 0.2 thick about its centre, from -0.1 to 0.1. The sphere at height 5 ends at
    // 4.5, while at 0.3 it reaches down to -0.2 and overlaps the floor.
    ground->AddComponent<BoxCollider>()->SetSize({20, 0.2f, 20});
    ground->AddComponent<ContactLog>();
    // A falling box: a trigger without a body, moved by its script.
    GameObject* box = Ball("box", {0, 5, 0}, false);
    box->GetComponent<SphereCollider>()->SetIsTrigger(true);
    RunFor(0.2);
    EXPECT_TRUE(LogOf(box)->events.empty()) << "high above the floor it touches nothing";
    box->transform().SetPosition({0, 0.3f, 0});
    RunFor(0.1);
    // Comparing the full lists also shows that no solid collision and no Exit was reported to
    // either side.
    EXPECT_EQ(LogOf(box)->events, std::vector<std::string>{"TriggerEnter:Ground"});
    EXPECT_EQ(LogOf(ground)->events, std::vector<std::string>{"TriggerEnter:box"});
}

TEST_F(PhysicsComponentTest, ColliderOnAChildIsPartOfTheParentsBodyAndReportsToBoth) {
    GameObject* hero = GameObject::Create("hero");
    hero->AddComponent<Rigidbody>();
    hero->AddComponent<ContactLog>();
    GameObject* weapon = GameObject::Create("weapon", hero);
    weapon->transform().SetLocalPosition({0, 0, 1});
    auto* blade = weapon->AddComponent<SphereCollider>();
    blade->SetIsTrigger(true);
    weapon->AddComponent<ContactLog>();
    EXPECT_EQ(blade->attachedRigidbody(), hero->GetComponent<Rigidbody>());
    // The victim's centre is 0.5 from the blade's and its radius is 0.5, so its surface reaches
    // the blade's centre.
    GameObject* victim = Ball("victim", {0, 0, 1.5f});
    victim->GetComponent<Rigidbody>()->SetIsKinematic(true);
    RunFor(0.1);
    EXPECT_EQ(LogOf(weapon)->Count("TriggerEnter:victim"), 1);
    // The hero has no collider of its own, so this callback can only come from the child's. The
    // victim, in turn, is told of the weapon, whose collider it touched, and not of the hero.
    EXPECT_EQ(LogOf(hero)->Count("TriggerEnter:victim"), 1);
    EXPECT_EQ(LogOf(victim)->Count("TriggerEnter:weapon"), 1);

    // Without its body the blade stands alone, a static trigger.
    hero->GetComponent<Rigidbody>()->SetEnabled(false);
    EXPECT_EQ(blade->attachedRigidbody(), nullptr);
    // Asked without a step in between. The two hits are the blade at the probe's centre and the
    // victim, whose edge reaches that same point.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 1}, 0.1f, 0xFFFFFFFFu, true).size(), 2u);
}

// Contacts are told only to the components whose types have callbacks of their own: one that
// inherits them, or has a single one, still hears what it listens for.
TEST_F(PhysicsComponentTest, ComponentsHearTheCallbacksTheirTypesHaveHoweverTheyGotThem) {
    GameObject* runner = Ball("runner", {-3, 0, 0});
    auto* inherited = runner->AddComponent<InheritedLog>();
    auto* exits = runner->AddComponent<ExitCounter>();
    GameObject* gate = Ball("gate", {0, 0, 0}, false);
    gate->GetComponent<SphereCollider>()->SetIsTrigger(true);
    Step();
    // Contact begins after 2 units, at 0.2 s, and ends after 4 units, at 0.4 s, so 0.6 s holds
    // both the Enter and the Exit.
    runner->GetComponent<Rigidbody>()->SetVelocity({10, 0, 0});
    RunFor(0.6);
    EXPECT_EQ(inherited->events,
              (std::vector<std::string>{"TriggerEnter:gate", "TriggerExit:gate"}));
    EXPECT_GT(inherited->stays, 0);
    EXPECT_EQ(exits->exits, 1);
    EXPECT_EQ(LogOf(runner)->events, inherited->events);
}

TEST_F(PhysicsComponentTest, DeactivatingAnObjectInsideACallbackEndsItsContactsSafely) {
    struct Vanish : Component {
        void OnTriggerEnter(Collider*) override { gameObject()->SetActive(false); }
    };
    // Both balls are 0.6 from the pickup and overlap it from the start, so the first callback
    // switches it off while the other ball's contact is still to be told. The balls are 1.2 apart
    // and do not touch each other.
    GameObject* pickup = Ball("pickup", {0, 0, 0}, false);
    pickup->GetComponent<SphereCollider>()->SetIsTrigger(true);
    pickup->AddComponent<Vanish>();
    GameObject* a = Ball("a", {0.6f, 0, 0});
    GameObject* b = Ball("b", {-0.6f, 0, 0});
    a->GetComponent<Rigidbody>()->SetIsKinematic(true);
    b->GetComponent<Rigidbody>()->SetIsKinematic(true);
    RunFor(0.2);
    EXPECT_FALSE(pickup->activeInHierarchy());
    // Whoever was told before the pickup vanished heard of it; after that, nobody does.
    EXPECT_LE(LogOf(a)->Count("TriggerEnter:pickup") + LogOf(b)->Count("TriggerEnter:pickup"), 1);
    // The nearest surface of either ball is 0.1 from the origin, so a probe of 0.05 could find
    // nothing but the pickup.
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 0.05f, 0xFFFFFFFFu, true).empty());
    EXPECT_EQ(CountLogs(LogLevel::Error), 0);
}

TEST_F(PhysicsComponentTest, DestroyedObjectsLeaveThePhysicsWorld) {
    GameObject* wall = GameObject::Create("Wall");
    wall->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
    // Found before any step has run: a query sees a collider as soon as it is added.
    EXPECT_EQ(Physics::OverlapPoint({0, 0.5f, 0}).size(), 1u);
    Destroy(wall);
    // The step comes before the query because the test asks for the wall to be gone only after a
    // step has followed Destroy.
    Step();
    EXPECT_TRUE(Physics::OverlapPoint({0, 0.5f, 0}).empty());
}

TEST_F(PhysicsComponentTest, AStaticColliderFollowsItsTransformAwayBackAndRoundAgain) {
    GameObject* ball = Ball("ball", {0, 0, 3});
    ball->GetComponent<Rigidbody>()->SetIsKinematic(true);
    // A long bar without a body, lying east-west beside the ball, moved by its script.
    GameObject* bar = GameObject::Create("bar");
    auto* shape = bar->AddComponent<BoxCollider>();
    // The bar is 0.25 deep on each side of its centre, leaving 2.25 between it and the ball at z
    // 3. Turned by 90 degrees, its half length of 4 points along z and passes the ball.
    shape->SetSize({8, 1, 0.5f});
    shape->SetIsTrigger(true);
    bar->AddComponent<ContactLog>();
    RunFor(0.1);
    ASSERT_TRUE(LogOf(bar)->events.empty());

    // The same two places are visited twice, so a change of place must be noticed even when the
    // bar returns to where it has already been.
    bar->transform().SetPosition({0, 0, 3});
    RunFor(0.1);
    bar->transform().SetPosition({0, 0, 0});
    RunFor(0.1);
    bar->transform().SetPosition({0, 0, 3});
    RunFor(0.1);
    bar->transform().SetPosition({0, 0, 0});
    RunFor(0.1);
    // Turned north-south where it lies, it reaches the ball three units away.
    bar->transform().SetEulerAngles({0, 90, 0});
    RunFor(0.1);
    EXPECT_EQ(LogOf(bar)->events, (std::vector<std::string>{"TriggerEnter:ball", "TriggerExit:ball",
                                                            "TriggerEnter:ball", "TriggerExit:ball",
                                                            "TriggerEnter:ball"}));
}
