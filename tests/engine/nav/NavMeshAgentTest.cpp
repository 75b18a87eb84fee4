// The navigation agent as a component: it walks its object at its speed, stops when told,
// leaves the mesh when a slide carries its object off and comes back with a warp.

#include <gtest/gtest.h>

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/Rigidbody.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

class NavMeshAgentTest : public testing_support::WorldFixture {
  protected:
    void SetUp() override {
        NavMeshInput input;
        input.floorPolygons = {{{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}};
        input.agentRadius = 0.5f;
        GameObject::Create("floor")->AddComponent<NavMeshSurface>(NavMesh::Build(input));
        GameObject* hero = GameObject::Create("hero");
        hero->transform().SetPosition({-5, 0, 0});
        hero->AddComponent<Rigidbody>();
        agent = hero->AddComponent<NavMeshAgent>();
        agent->SetSpeed(4.0f);
        agent->SetAcceleration(100.0f);
    }
    Vector3 Position() const { return agent->transform().position(); }

    NavMeshAgent* agent = nullptr;
};

}  // namespace

TEST_F(NavMeshAgentTest, WalksToItsDestinationAtItsSpeedFacingItsMotion) {
    ASSERT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
    RunFor(1.0);
    EXPECT_NEAR(Position().x, -1.0f, 0.3f) << "4 units in a second";
    EXPECT_NEAR(agent->velocity().magnitude(), 4.0f, 0.2f);
    EXPECT_NEAR(agent->transform().eulerAngles().y, 90.0f, 1.0f) << "it turns toward +x";
    RunFor(2.0);
    EXPECT_NEAR(Position().x, 5.0f, 0.1f);
    EXPECT_LT(agent->velocity().magnitude(), 0.2f) << "arrived: at most a last creep";
}

// A walker going straight is left as it faces; one that a script turned meanwhile is turned
// back toward its motion at its turning speed (120 degrees a second by default).
TEST_F(NavMeshAgentTest, AWalkerTurnedAwayByAScriptTurnsBackTowardItsMotion) {
    agent->SetDestination({9, 0, 0});
    RunFor(1.0);
    ASSERT_NEAR(agent->transform().eulerAngles().y, 90.0f, 1.0f);
    agent->transform().SetRotation(Quaternion::Euler(0.0f, 0.0f, 0.0f));
    Step();
    EXPECT_NEAR(agent->transform().eulerAngles().y, 2.0f, 0.5f) << "one frame's turn";
    RunFor(0.75);
    EXPECT_NEAR(agent->transform().eulerAngles().y, 90.0f, 1.0f);
}

TEST_F(NavMeshAgentTest, StopsWhenToldAndGoesOnWhenAllowed) {
    agent->SetDestination({5, 0, 0});
    RunFor(0.5);
    agent->SetIsStopped(true);
    RunFor(0.2);
    const float stoppedAt = Position().x;
    RunFor(0.5);
    EXPECT_NEAR(Position().x, stoppedAt, 0.01f);
    EXPECT_TRUE(agent->isStopped());
    agent->SetIsStopped(false);
    RunFor(3.0);
    EXPECT_NEAR(Position().x, 5.0f, 0.1f);
}

TEST_F(NavMeshAgentTest, OffTheMeshAfterASlideAndBackWithAWarp) {
    // A slide: the agent is switched off and the object moved directly, past the floor's edge.
    agent->SetEnabled(false);
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->Warp({0, 0, 0})) << "a switched-off agent ignores warps";
    agent->transform().SetPosition({12, 0, 0});
    agent->SetEnabled(true);
    Step();
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_NEAR(Position().x, 12.0f, 1e-4f) << "an agent off the mesh does not move its object";

    const auto back = NavigationSystem::Get().mesh()->SamplePosition(Position(), 4.0f);
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(agent->Warp(*back));
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_LT(Position().x, 10.0f);
    EXPECT_TRUE(agent->SetDestination({0, 0, 0}));
}

TEST_F(NavMeshAgentTest, WarpOffTheMeshIsRefusedWithAWarning) {
    const Vector3 before = Position();
    EXPECT_FALSE(agent->Warp({50, 0, 50}));
    EXPECT_TRUE(Logged(LogLevel::Warning, "cannot warp"));
    EXPECT_EQ(Position(), before);
    EXPECT_TRUE(agent->isOnNavMesh());
}

TEST_F(NavMeshAgentTest, WhileDisabledTheBodyCarriesTheObject) {
    auto* body = agent->GetComponent<Rigidbody>();
    agent->SetEnabled(false);
    body->AddForce({5, 0, 0}, ForceMode::Impulse);
    RunFor(0.5);
    EXPECT_GT(Position().x, -4.0f) << "a knock-back moved it";
    const float knockedTo = Position().x;
    agent->SetEnabled(true);
    RunFor(0.2);
    EXPECT_NEAR(Position().x, knockedTo, 0.3f) << "the agent sets off from where the object is";
}
