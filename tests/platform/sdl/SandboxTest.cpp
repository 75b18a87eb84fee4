// The development sandbox: its agent follows the joystick, and lifting the finger next to the
// dummies knocks them back, down, and up again.

#include <gtest/gtest.h>

#include <cmath>

#include "app/Sandbox.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/JoystickScript.h"
#include "match/view/CharacterView.h"
#include "support/WorldFixture.h"

namespace {

using namespace engine;

// Loads the sandbox scene into a test world, feeds it joystick or pointer input and judges the
// figures by their positions and poses. The constructor finds the player and the dummies among the
// scene's root objects by name. One test steers the player; the other places it among the dummies,
// lifts the pointer and follows them from Fallen back to Idle as time runs.
class SandboxTest : public testing_support::WorldFixture {
  protected:
    SandboxTest() {
        Screen::SetSize(540, 960);
        RegisterJoystickStep();
        app::RegisterSandboxScene(*world);
        world->LoadSceneAsync(app::SANDBOX_SCENE, LoadSceneMode::Single);
        // The load is asynchronous, so the world has to step before its root objects can be
        // searched.
        Step(3);
        for (GameObject* root : world->GetActiveScene()->GetRootGameObjects()) {
            if (root->name() == "Player") {
                player = root;
            } else if (root->name() == "Dummy") {
                dummies.push_back(root);
            }
        }
    }

    void Play(const char* steps, double seconds) {
        // The qualified name is needed because this Play hides the base's. Malformed JSON throws
        // here.
        WorldFixture::Play(nlohmann::json::parse(steps));
        RunFor(seconds);
    }

    static CharacterPose PoseOf(GameObject* figure) {
        return figure->GetComponentInChildren<CharacterView>()->pose();
    }

    // Stays null if no root has the name, so the tests assert it before use.
    GameObject* player = nullptr;
    std::vector<GameObject*> dummies;
};

TEST_F(SandboxTest, TheAgentFollowsTheJoystick) {
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(dummies.size(), 4u);
    const Vector3 start = player->transform().position();
    // The push begins at 0.1 and lasts 1.0, longer than the run, so the joystick is still held
    // when the pose is read.
    Play(R"([{"at": 0.1, "do": "joystick", "x": 1, "y": 0, "for": 1.0}])", 1.0);
    const Vector3 moved = player->transform().position();
    EXPECT_GT(moved.x - start.x, 2.0f);
    EXPECT_LT(std::abs(moved.z - start.z), 0.5f);
    EXPECT_EQ(PoseOf(player), CharacterPose::Running);
}

TEST_F(SandboxTest, LiftingTheFingerKnocksBackTheDummiesCloseByAndTheyGetUp) {
    ASSERT_NE(player, nullptr);
    // Between the two middle dummies of the far row.
    ASSERT_TRUE(player->GetComponent<NavMeshAgent>()->Warp({1.0f, 0.0f, 4.0f}));
    Step();
    // Positions are kept from before the lift: whether a dummy was close, and how far it moved,
    // can't be told from where it ends up.
    std::vector<Vector3> before;
    for (GameObject* dummy : dummies) {
        before.push_back(dummy->transform().position());
    }
    // A release alone is enough; no press is fed first.
    StepFeeding([] { Input::Driver::PointerUp({270, 700}); });
    RunFor(0.5);
    int knocked = 0;
    for (size_t i = 0; i < dummies.size(); ++i) {
        const bool close = Vector3::Distance(before[i], {1.0f, 0.0f, 4.0f}) <= 2.5f;
        const float moved = Vector3::Distance(before[i], dummies[i]->transform().position());
        // Adds the dummy's index to a failure message.
        SCOPED_TRACE(i);
        EXPECT_EQ(PoseOf(dummies[i]), close ? CharacterPose::Fallen : CharacterPose::Idle);
        if (close) {
            ++knocked;
            EXPECT_GT(moved, 0.2f);
            // Away from the player: farther from it than before.
            EXPECT_GT(Vector3::Distance(dummies[i]->transform().position(), {1.0f, 0.0f, 4.0f}),
                      Vector3::Distance(before[i], {1.0f, 0.0f, 4.0f}));
        } else {
            EXPECT_LT(moved, 0.05f);
        }
    }
    EXPECT_EQ(knocked, 2);
    // Three moments are checked: Fallen at 0.5 seconds, no longer Fallen at 1.3, Idle at 2.1. The
    // middle check accepts any other pose, so getting up may have one of its own.
    RunFor(0.8);
    for (GameObject* dummy : dummies) {
        EXPECT_NE(PoseOf(dummy), CharacterPose::Fallen);
    }
    RunFor(0.8);
    for (GameObject* dummy : dummies) {
        EXPECT_EQ(PoseOf(dummy), CharacterPose::Idle);
    }
}

}  // namespace
