// The match's cameras: the real-time zoom, the follow step and the canvas binding.

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "match/camera/CameraAssign.h"
#include "match/camera/CameraController.h"
#include "match/camera/CameraMovement.h"
#include "support/WorldFixture.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// Builds one scene for the tests below: a main camera 30 units up at size 10, a controller on the
// same object, and a player that the controller has not been told about. Following therefore
// starts when a test calls SetPlayer. Tests change a setting, let time pass with Step (frames) or
// RunFor (seconds), and then read the camera's transform or size. The minimap test applies the
// same follow checks to a separate component, and the canvas test swaps which camera is the main
// one.
class CameraTest : public testing_support::WorldFixture {
  protected:
    CameraTest() {
        GameObject* object = GameObject::Create("Main Camera");
        object->transform().SetPosition({0.0f, 30.0f, -4.0f});
        camera = object->AddComponent<engine::Camera>();
        camera->isMain = true;
        camera->orthographicSize = 10.0f;
        // The camera is already on the object at this point, so the controller can find it there;
        // no test sets cam to it by hand.
        controller = object->AddComponent<CameraController>();
        player = GameObject::Create("Player");
    }

    engine::Camera* camera = nullptr;
    CameraController* controller = nullptr;
    GameObject* player = nullptr;
};

TEST_F(CameraTest, ControllerFindsItsCameraAndRegisters) {
    EXPECT_EQ(controller->cam.get(), camera);
    EXPECT_EQ(CameraController::Instance(), controller);
}

TEST_F(CameraTest, ZoomRunsLinearlyInRealTimeWhileTheGameIsPaused) {
    // A scale of 0 stops game time, so a zoom counted in game time would stay at 10. From 10 to 22
    // in one second is 12 units a second: 13 after a quarter, 16 after a half.
    engine::Time::SetTimeScale(0.0f);
    controller->ZoomOrthographic(22.0f, 1.0f);
    RunFor(0.25);
    EXPECT_NEAR(camera->orthographicSize, 13.0f, 1e-3f);
    RunFor(0.25);
    EXPECT_NEAR(camera->orthographicSize, 16.0f, 1e-3f);
    RunFor(0.5);
    // Exact equality, unlike the checks on the way: the zoom must finish on the target itself, not
    // on a rounded sum, and a further second must not carry it past.
    EXPECT_EQ(camera->orthographicSize, 22.0f);
    RunFor(1.0);
    EXPECT_EQ(camera->orthographicSize, 22.0f);
}

TEST_F(CameraTest, ZoomStartsFromTheCurrentSize) {
    controller->ZoomOrthographic(26.0f, 1.0f);
    RunFor(1.0);
    // The size is 26 here, so halfway to 22 is 24. A zoom that restarted from the scene's 10 would
    // show 16 instead.
    controller->ZoomOrthographic(22.0f, 1.0f);
    RunFor(0.5);
    EXPECT_NEAR(camera->orthographicSize, 24.0f, 1e-3f);
    RunFor(0.5);
    EXPECT_EQ(camera->orthographicSize, 22.0f);
}

TEST_F(CameraTest, ZoomWithoutACameraIsAnError) {
    controller->cam.Reset();
    EXPECT_THROW(controller->ZoomOrthographic(5.8f, 0.1f), std::runtime_error);
}

TEST_F(CameraTest, WithoutAPlayerTheCameraStaysWhereTheSceneSetIt) {
    Step(10);
    EXPECT_EQ(camera->transform().position(), Vector3(0.0f, 30.0f, -4.0f));

    controller->SetPlayer(&player->transform());
    player->transform().SetPosition({5.0f, 0.0f, 5.0f});
    Step(1);
    engine::Destroy(player);
    Step(1);
    // Read one frame after Destroy, once the player is gone, so the ten frames that follow would
    // reveal any further movement.
    const Vector3 before = camera->transform().position();
    Step(10);
    EXPECT_EQ(controller->Player(), nullptr);
    EXPECT_EQ(camera->transform().position(), before);
}

struct FollowCase {
    float followSpeed;
    // The target is the player plus the offset on x and z: 5 + 1 = 6 and 7 - 2 = 5. A factor of
    // 0.5 from (0, -4) gives x = 3 and z = -4 + 4.5 = 0.5.
    Vector3 afterOneStep;
};

TEST_F(CameraTest, FollowStepMovesByItsFactorOnTheFloorAndKeepsTheHeight) {
    const FollowCase cases[] = {
        {2.0f, {6.0f, 30.0f, 5.0f}},  // lands on the target every frame
        {1.0f, {6.0f, 30.0f, 5.0f}},  {0.5f, {3.0f, 30.0f, 0.5f}},    // half the remaining way
        {0.0f, {0.0f, 30.0f, -4.0f}}, {-1.0f, {0.0f, 30.0f, -4.0f}},  // clamped to 0
    };
    controller->offset = {1.0f, 99.0f, -2.0f};  // the offset's height is not used
    player->transform().SetPosition({5.0f, 3.0f, 7.0f});
    controller->SetPlayer(&player->transform());
    for (const FollowCase& c : cases) {
        SCOPED_TRACE(c.followSpeed);
        // Every case starts from the same place; otherwise a case would measure its step from
        // where the previous one ended.
        camera->transform().SetPosition({0.0f, 30.0f, -4.0f});
        controller->followSpeed = c.followSpeed;
        Step(1);
        const Vector3 p = camera->transform().position();
        EXPECT_NEAR(p.x, c.afterOneStep.x, 1e-5f);
        EXPECT_EQ(p.y, 30.0f);
        EXPECT_NEAR(p.z, c.afterOneStep.z, 1e-5f);
        // camPosition holds the full target whatever the factor, even at 0 where the camera itself
        // does not move.
        EXPECT_EQ(controller->camPosition, Vector3(6.0f, 30.0f, 5.0f));
    }

    // However long it follows a wandering player, the height stays exactly the same.
    controller->followSpeed = 0.37f;
    // The player climbs to 29.9 while x and z jump about. The exact comparison would show rounding
    // drift in y, which repeated blending at 0.37 could build up.
    for (int i = 0; i < 300; ++i) {
        player->transform().SetPosition({static_cast<float>(i % 17) * 1.3f,
                                         0.1f * static_cast<float>(i), -static_cast<float>(i % 5)});
        Step(1);
        ASSERT_EQ(camera->transform().position().y, 30.0f) << "frame " << i;
    }
}

// Moves the player in its Update: the camera must be over the new place in the same frame.
class Walker : public engine::Component {
  public:
    // Must be set before the first frame, because Update uses it without a null check.
    engine::Transform* target = nullptr;
    void Update() override { target->Translate({1.0f, 0.0f, 0.0f}); }
};

TEST_F(CameraTest, FollowStepSeesThisFramesMoves) {
    controller->SetPlayer(&player->transform());
    // The walker is created after the controller. If the camera followed in creation order among
    // the updates, it would trail by a frame and stand at 2 when the player is at 3.
    GameObject::Create("Walker")->AddComponent<Walker>()->target = &player->transform();
    Step(3);
    EXPECT_EQ(player->transform().position().x, 3.0f);
    EXPECT_EQ(camera->transform().position().x, 3.0f);
}

TEST_F(CameraTest, MinimapCameraFollowsThePlayerToo) {
    GameObject* minimap = GameObject::Create("Minimap Camera");
    minimap->transform().SetPosition({0.0f, 50.0f, 0.0f});
    auto* movement = minimap->AddComponent<CameraMovement>();
    movement->offset = {0.0f, 0.0f, 1.0f};
    Step(1);
    // With no player set, the step leaves the minimap camera alone, as with the main one.
    EXPECT_EQ(minimap->transform().position(), Vector3(0.0f, 50.0f, 0.0f));
    movement->SetPlayer(&player->transform());
    EXPECT_EQ(movement->Player(), &player->transform());
    player->transform().SetPosition({-3.0f, 0.0f, 2.0f});
    Step(1);
    // x is -3 + 0, z is 2 + 1, and the camera's own height of 50 stays.
    EXPECT_EQ(minimap->transform().position(), Vector3(-3.0f, 50.0f, 3.0f));
    EXPECT_EQ(movement->camPosition, Vector3(-3.0f, 50.0f, 3.0f));
}

TEST_F(CameraTest, CanvasTakesTheMainCameraEachTimeItIsEnabled) {
    GameObject* screen = GameObject::Create("Screen");
    auto* canvas = screen->AddComponent<engine::Canvas>();
    auto* assign = screen->AddComponent<CameraAssign>();
    // No frame has run yet, so the binding happens while the component is being added. The canvas
    // is put on the object first for that reason.
    EXPECT_EQ(canvas->worldCamera.get(), camera);

    // A new main camera: the canvas takes it the next time it is enabled.
    camera->isMain = false;
    GameObject* other = GameObject::Create("Other Camera");
    auto* second = other->AddComponent<engine::Camera>();
    second->isMain = true;
    // Changing the main camera does not reach the canvas by itself; the off and on switch below
    // makes it look again.
    EXPECT_EQ(canvas->worldCamera.get(), camera);
    assign->SetEnabled(false);
    assign->SetEnabled(true);
    EXPECT_EQ(canvas->worldCamera.get(), second);
}

}  // namespace
