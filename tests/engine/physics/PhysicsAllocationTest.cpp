// Steps of a world whose contacts keep changing allocate nothing once every pair has been seen,
// and neither does a body that leaves play and comes back. The count covers every operator
// new of this program, the world's own lists included.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "AllocationCounter.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "support/WorldFixture.h"

namespace {

using engine::BodyDef;
using engine::BodyId;
using engine::BodyType;
using engine::PhysicsWorld;
using engine::ShapeDef;
using engine::ShapeType;
using engine::Vector3;

TEST(PhysicsAllocationTest, StepsAllocateNothingOnceThePairsRepeat) {
    PhysicsWorld world;
    constexpr int COUNT = 12;
    constexpr int PERIOD = 100;  // steps for one lap of the movers
    for (int i = 0; i < COUNT; ++i) {
        BodyDef wall;
        const float angle = 2.0f * 3.14159265f * static_cast<float>(i) / COUNT;
        wall.position = {6.0f * std::cos(angle), 0.0f, 6.0f * std::sin(angle)};
        ShapeDef box;
        box.type = ShapeType::Box;
        box.size = {1.0f, 0.0f, 1.0f};
        world.CreateShape(world.CreateBody(wall), box);
    }
    // Dynamic bodies and kinematic triggers driven round the ring of walls, through each
    // other, so pairs begin and end all the time, the same way every lap.
    std::vector<BodyId> movers;
    for (int i = 0; i < COUNT; ++i) {
        BodyDef def;
        def.type = i % 2 == 0 ? BodyType::Dynamic : BodyType::Kinematic;
        const BodyId body = world.CreateBody(def);
        ShapeDef circle;
        circle.radius = 0.6f;
        circle.isTrigger = def.type == BodyType::Kinematic;
        world.CreateShape(body, circle);
        movers.push_back(body);
    }
    std::vector<engine::ShapeId> hits;
    const auto step = [&](int n) {
        for (int i = 0; i < COUNT; ++i) {
            const float angle =
                2.0f * 3.14159265f *
                (static_cast<float>(n % PERIOD) / PERIOD + static_cast<float>(i) / (COUNT / 2.0f));
            const float radius = i % 2 == 0 ? 6.0f : 5.5f;
            world.Teleport(movers[static_cast<std::size_t>(i)],
                           {radius * std::cos(angle), 0.0f, radius * std::sin(angle)}, 0.0f);
            world.SetVelocity(movers[static_cast<std::size_t>(i)], Vector3::zero());
        }
        world.Step(0.02f);
        world.OverlapCircle({6.0f, 0.5f, 0.0f}, 1.0f, hits);
    };
    int n = 0;
    for (; n < 2 * PERIOD; ++n) {
        step(n);
    }
    long events = 0;
    const long before = allocation_counter::Allocations();
    for (; n < 4 * PERIOD; ++n) {
        step(n);
        events += static_cast<long>(world.ContactEvents().size());
    }
    EXPECT_EQ(allocation_counter::Allocations() - before, 0);
    EXPECT_GT(events, 4 * PERIOD) << "the scene must keep pairs busy to prove anything";
}

// The fallen leave the arena one by one in the middle of play: giving their slots back makes
// no list grow, however many bodies there were.
TEST(PhysicsAllocationTest, DestroyingBodiesAllocatesNothing) {
    PhysicsWorld world;
    std::vector<BodyId> bodies;
    for (int i = 0; i < 40; ++i) {
        BodyDef def;
        def.type = BodyType::Dynamic;
        def.position = {static_cast<float>(i) * 2.0f, 0.0f, 0.0f};
        bodies.push_back(world.CreateBody(def));
        ShapeDef circle;
        circle.radius = 0.5f;
        world.CreateShape(bodies.back(), circle);
        ShapeDef reach = circle;
        reach.isTrigger = true;
        world.CreateShape(bodies.back(), reach);
    }
    world.Step(0.02f);
    const long before = allocation_counter::Allocations();
    for (const BodyId body : bodies) {
        world.DestroyBody(body);
    }
    EXPECT_EQ(allocation_counter::Allocations() - before, 0);
    EXPECT_EQ(world.BodyCount(), 0u);
}

class PhysicsObjectAllocationTest : public testing_support::WorldFixture {};

// A fighter knocked out of play and back (its object switched off and on) loses its body and
// gets it again, with its own collider and a trigger on a child moving off it and back.
TEST_F(PhysicsObjectAllocationTest, ABodyLeavingPlayAndComingBackAllocatesNothingOnceWarm) {
    engine::GameObject* fighter = engine::GameObject::Create("Fighter");
    fighter->AddComponent<engine::Rigidbody>();
    fighter->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
    engine::GameObject* blade = engine::GameObject::Create("Blade", fighter);
    blade->AddComponent<engine::SphereCollider>()->SetIsTrigger(true);
    engine::GameObject* other = engine::GameObject::Create("Other");
    other->transform().SetPosition({0.8f, 0.0f, 0.0f});
    other->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
    const auto round = [&] {
        fighter->SetActive(false);
        Step();
        fighter->SetActive(true);
        Step();
    };
    for (int i = 0; i < 3; ++i) {
        round();
    }
    const long before = allocation_counter::Allocations();
    for (int i = 0; i < 10; ++i) {
        round();
    }
    EXPECT_EQ(allocation_counter::Allocations() - before, 0);
    EXPECT_NE(blade->GetComponent<engine::Collider>()->attachedRigidbody(), nullptr);
}

}  // namespace
