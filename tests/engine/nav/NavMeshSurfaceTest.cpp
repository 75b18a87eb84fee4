// The navigation mesh as a scene's component: the surface enabled last is walked on, the one
// before comes back when it goes, and with none left there is no crowd at all.

#include <gtest/gtest.h>

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavigationSystem.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

// A 20 × 20 floor whose west edge is at `west`.
NavMesh Floor(float west) {
    NavMeshInput input;
    input.floorPolygons = {
        {{west, 0, -10}, {west + 20, 0, -10}, {west + 20, 0, 10}, {west, 0, 10}}};
    return NavMesh::Build(input);
}

class NavMeshSurfaceTest : public testing_support::WorldFixture {
  protected:
    void SetUp() override {
        // Two floors far apart: a point on one is off the other.
        west = GameObject::Create("West")->AddComponent<NavMeshSurface>(Floor(-40));
        east = GameObject::Create("East")->AddComponent<NavMeshSurface>(Floor(20));
        GameObject* walker = GameObject::Create("walker");
        walker->transform().SetPosition({-30, 0, 0});
        agent = walker->AddComponent<NavMeshAgent>();
        agent->SetSpeed(4.0f);
    }

    Vector3 Position() const { return agent->transform().position(); }

    NavMeshSurface* west = nullptr;
    NavMeshSurface* east = nullptr;
    NavMeshAgent* agent = nullptr;
};

}  // namespace

TEST_F(NavMeshSurfaceTest, TheLastEnabledIsWalkedAndTheOneBeforeComesBackWhenItGoes) {
    NavigationSystem& navigation = NavigationSystem::Get();
    EXPECT_EQ(navigation.mesh(), &east->mesh());
    EXPECT_FALSE(agent->isOnNavMesh()) << "the walker stands on the west floor";

    east->SetEnabled(false);
    EXPECT_EQ(navigation.mesh(), &west->mesh());
    ASSERT_TRUE(agent->isOnNavMesh()) << "put back on the west floor where it stands";
    ASSERT_TRUE(agent->SetDestination({-25, 0, 0}));
    RunFor(0.5);
    EXPECT_GT(Position().x, -29.5f);

    east->SetEnabled(true);
    EXPECT_EQ(navigation.mesh(), &east->mesh());
    EXPECT_FALSE(agent->isOnNavMesh());
}

TEST_F(NavMeshSurfaceTest, AnEarlierSurfaceLeavingKeepsTheWalkersOnTheirCourse) {
    ASSERT_TRUE(agent->Warp({30, 0, 0}));
    ASSERT_TRUE(agent->SetDestination({35, 0, 0}));
    const NavCrowd* crowd = NavigationSystem::Get().crowd();
    RunFor(0.25);
    west->SetEnabled(false);
    EXPECT_EQ(NavigationSystem::Get().crowd(), crowd) << "the crowd walked on stays";
    RunFor(2.0);
    EXPECT_NEAR(Position().x, 35.0f, 0.1f) << "it walked on to its destination";
}

TEST_F(NavMeshSurfaceTest, WithNoSurfaceLeftThereIsNoCrowdAndAgentsStandStill) {
    Destroy(west->gameObject());
    Destroy(east->gameObject());
    Step();
    EXPECT_EQ(NavigationSystem::Get().mesh(), nullptr);
    EXPECT_EQ(NavigationSystem::Get().crowd(), nullptr);
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->SetDestination({-25, 0, 0}));
    RunFor(0.5);
    EXPECT_EQ(Position(), Vector3(-30, 0, 0));

    // A map loaded next brings the agents onto its floor.
    GameObject::Create("Next")->AddComponent<NavMeshSurface>(Floor(-40));
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_TRUE(agent->SetDestination({-25, 0, 0}));
}
