// Scenes: additive asynchronous loading with held activation, unloading, the active scene and
// objects kept across scene changes; and the global-instance base that managers stand on.

#include <gtest/gtest.h>

#include "engine/core/Singleton.h"
#include "engine/core/World.h"
#include "support/WorldFixture.h"

using engine::GameObject;
using engine::LoadSceneMode;
using engine::Ref;
using engine::SceneManager;

namespace {

// Counts its calls so a test can tell whether a manager was set up twice. Awake is overridden
// without calling a base version, yet the tests expect Instance to find the manager and Init to
// have run, so neither may depend on that call.
class Manager : public engine::Singleton<Manager> {
  public:
    int inits = 0;
    int awakes = 0;

  protected:
    void Init() override { ++inits; }

  public:
    void Awake() override { ++awakes; }
};

class SceneTest : public testing_support::WorldFixture {
  protected:
    // Registering only ties a name to the function that fills the scene. No root or manager exists
    // until a test loads the scene or creates the object itself.
    void SetUp() override {
        world->RegisterScene("Menu", [](engine::Scene&) { GameObject::Create("MenuRoot"); });
        world->RegisterScene("Arena", [](engine::Scene&) { GameObject::Create("ArenaRoot"); });
        world->RegisterScene("Managers", [](engine::Scene&) {
            GameObject::Create("Manager")->AddComponent<Manager>();
        });
    }
    static bool Exists(const std::string& name) {
        // The walk doesn't stop at a match, so the result is or-ed: a later object with another
        // name must not undo an earlier find.
        bool found = false;
        World()->ForEachObject([&](GameObject& o) { found = found || o.name() == name; }, true);
        return found;
    }
    static engine::World* World() { return engine::World::Current(); }
};

}  // namespace

TEST_F(SceneTest, AdditiveLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    SceneManager::LoadSceneAsync("Menu", LoadSceneMode::Single);
    // Menu is loaded before Arena is asked for, so it is already the active scene and the additive
    // load can be seen to leave it so.
    Step(2);
    auto op = SceneManager::LoadSceneAsync("Arena", LoadSceneMode::Additive);
    // Must be set before the next step, or the load could complete and activate. While it is false
    // the scene's objects aren't created, however many frames pass; once it is true a single frame
    // finishes the load.
    op->allowSceneActivation = false;
    Step(10);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_FALSE(Exists("ArenaRoot"));
    op->allowSceneActivation = true;
    Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_TRUE(Exists("ArenaRoot"));
    EXPECT_TRUE(Exists("MenuRoot")) << "additive: the menu stays";
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Menu");
    EXPECT_EQ(SceneManager::sceneCount(), 2);
}

// Both loads are requested before any frame runs, and the trace shows them completed in the order
// of asking. The additive load brings no "active" line. Unloading the active scene does: first
// "unload" for Menu, then "active" for Arena, the scene that remains.
TEST_F(SceneTest, UnloadDestroysTheScenesObjectsAndMovesTheActiveScene) {
    SceneManager::LoadSceneAsync("Menu", LoadSceneMode::Single);
    SceneManager::LoadSceneAsync("Arena", LoadSceneMode::Additive);
    Step(4);
    ASSERT_TRUE(Exists("ArenaRoot"));
    auto unload = SceneManager::UnloadSceneAsync("Menu");
    Step();
    EXPECT_TRUE(unload->isDone());
    EXPECT_FALSE(Exists("MenuRoot"));
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Arena");
    std::vector<std::pair<std::string, std::string>> ops;
    for (const auto& line : TraceOf("scene")) {
        ops.emplace_back(line["op"], line["name"]);
    }
    EXPECT_EQ(ops, (std::vector<std::pair<std::string, std::string>>{{"load", "Menu"},
                                                                     {"active", "Menu"},
                                                                     {"load", "Arena"},
                                                                     {"unload", "Menu"},
                                                                     {"active", "Arena"}}));
}

// The single load closes the scene the manager was created in. The same pointer must come back,
// not a new manager, and a count of 1 shows that what holds the kept object isn't counted as a
// scene.
TEST_F(SceneTest, KeptObjectsSurviveASingleLoadAndAScenesUnload) {
    SceneManager::LoadSceneAsync("Managers", LoadSceneMode::Single);
    Step(2);
    Manager* manager = Manager::Instance();
    ASSERT_NE(manager, nullptr);
    SceneManager::LoadSceneAsync("Menu", LoadSceneMode::Single);
    Step(2);
    EXPECT_EQ(Manager::Instance(), manager);
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Menu");
}

// Loading the scene again runs its function again and so creates a second manager. The first must
// keep its place and not be initialised anew. Objects are counted as well as components, since an
// empty "Manager" object left behind would pass the component check.
TEST_F(SceneTest, SecondManagerOfAKindRemovesItselfAndTheFirstStays) {
    SceneManager::LoadSceneAsync("Managers", LoadSceneMode::Single);
    Step(2);
    Manager* first = Manager::Instance();
    SceneManager::LoadSceneAsync("Managers", LoadSceneMode::Additive);
    Step(3);
    EXPECT_EQ(Manager::Instance(), first);
    EXPECT_EQ(first->inits, 1);
    EXPECT_EQ(engine::FindObjectsOfType<Manager>(true).size(), 1u);
    int managers = 0;
    World()->ForEachObject([&](GameObject& o) { managers += o.name() == "Manager" ? 1 : 0; }, true);
    EXPECT_EQ(managers, 1) << "the newcomer destroyed its own object";
}

TEST_F(SceneTest, AskingForAMissingInstanceLogsAnErrorAndYieldsNone) {
    EXPECT_EQ(Manager::Instance(), nullptr);
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "No "));
    EXPECT_FALSE(Manager::HasInstance());
}

// The check comes after a frame has run, so the test says nothing of what is registered between
// Destroy and the end of that frame.
TEST_F(SceneTest, DestroyedManagerUnregisters) {
    Manager* m = GameObject::Create("m")->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), m);
    engine::Destroy(m->gameObject());
    Step();
    EXPECT_FALSE(Manager::HasInstance());
}

// No operation is made for an unknown name, so a caller must test the result for null before
// reading its progress.
TEST_F(SceneTest, LoadingAnUnknownSceneIsAnError) {
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere", LoadSceneMode::Additive), nullptr);
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "Nowhere"));
}
