// An arena scene owns what it builds: its navigation mesh, the crowd walking on it and the
// bodies of its floor and walls come with the scene and go with it, so a frame after the last
// arena left steps neither physics nor agents, and the next arena walks as the first did.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "match/map/ArenaBuilder.h"
#include "support/WorldFixture.h"

using engine::GameObject;
using engine::LoadSceneMode;
using engine::NavigationSystem;
using engine::PhysicsSystem;
using engine::SceneManager;

namespace {

class ArenaSceneTest : public testing_support::WorldFixture {
  protected:
    ArenaSceneTest() {
        for (const char* name : {"3", "14"}) {
            world->RegisterScene(name, [name](engine::Scene&) { BuildArenaScene(name); });
        }
        // The scene that stays, as the boot scene does in the game.
        world->RegisterScene("Stays", [](engine::Scene&) { GameObject::Create("Keeper"); });
        SceneManager::LoadSceneAsync("Stays", LoadSceneMode::Single);
        Step(2);
    }

    void Load(const std::string& name) {
        SceneManager::LoadSceneAsync(name, LoadSceneMode::Additive);
        Step(3);
        ASSERT_NE(SceneManager::GetSceneByName(name), nullptr) << name << " loaded";
    }

    void Unload(const std::string& name) {
        SceneManager::UnloadSceneAsync(name);
        Step(3);
        ASSERT_EQ(SceneManager::GetSceneByName(name), nullptr) << name << " unloaded";
    }

    // An agent with a body, as a bot has, in the scene that stays.
    static engine::NavMeshAgent* KeptAgent() {
        GameObject* bot = GameObject::Create("Bot");
        bot->AddComponent<engine::Rigidbody>();
        return Agent(bot);
    }

    static engine::NavMeshAgent* Agent(GameObject* object) {
        auto* agent = object->AddComponent<engine::NavMeshAgent>();
        agent->SetRadius(ARENA_AGENT_RADIUS);
        agent->SetSpeed(5.0f);
        return agent;
    }

    // Puts `agent` on the first spawn point of map `name` and walks it for a second and a half
    // toward the second; says how far it got.
    float WalkOn(engine::NavMeshAgent* agent, const std::string& name) {
        const MapData map = MapData::LoadNamed(name);
        EXPECT_TRUE(agent->Warp(map.spawnPositions[0]));
        EXPECT_TRUE(agent->SetDestination(map.spawnPositions[1]));
        RunFor(1.5);
        return (agent->transform().position() - map.spawnPositions[0]).magnitude();
    }
};

}  // namespace

TEST_F(ArenaSceneTest, UnloadingTheArenaTakesItsMeshCrowdAndBodiesAway) {
    Load("3");
    NavigationSystem& navigation = NavigationSystem::Get();
    PhysicsSystem& physics = PhysicsSystem::Get();
    ASSERT_NE(navigation.mesh(), nullptr);
    ASSERT_NE(navigation.crowd(), nullptr);
    ASSERT_GT(physics.world().BodyCount(), 0u) << "the floor and the walls are solid";

    Unload("3");
    EXPECT_EQ(navigation.mesh(), nullptr);
    EXPECT_EQ(navigation.crowd(), nullptr);
    EXPECT_EQ(physics.world().BodyCount(), 0u);
    RunFor(0.5);
    EXPECT_EQ(navigation.crowd(), nullptr) << "nothing brings a crowd back";
    EXPECT_EQ(physics.world().BodyCount(), 0u);
}

TEST_F(ArenaSceneTest, AKeptAgentLeavesWithTheArenaAndWalksTheNextOne) {
    engine::NavMeshAgent* agent = KeptAgent();
    Load("3");
    EXPECT_GT(WalkOn(agent, "3"), 2.0f) << "it walks the first arena";

    Unload("3");
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_EQ(PhysicsSystem::Get().world().BodyCount(), 1u) << "only the agent's own body";

    Load("14");
    EXPECT_GT(WalkOn(agent, "14"), 2.0f) << "and the next one";
}

TEST_F(ArenaSceneTest, ASecondArenaLoadedOverTheFirstKeepsItsMeshWhenTheFirstLeaves) {
    // A switch loads the next arena before the last one is gone.
    Load("3");
    Load("14");
    const engine::NavMesh* next = NavigationSystem::Get().mesh();
    ASSERT_NE(next, nullptr);
    Unload("3");
    EXPECT_EQ(NavigationSystem::Get().mesh(), next) << "the arena still loaded keeps the mesh";
    ASSERT_NE(NavigationSystem::Get().crowd(), nullptr);

    EXPECT_GT(WalkOn(Agent(GameObject::Create("Walker")), "14"), 2.0f);

    Unload("14");
    EXPECT_EQ(NavigationSystem::Get().mesh(), nullptr);
    EXPECT_EQ(PhysicsSystem::Get().world().BodyCount(), 0u);
}
